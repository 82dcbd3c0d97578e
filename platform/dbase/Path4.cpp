/*
 * Appends an extension in the case of the base's file name: a lower-case letter there, as in
 * "Orders", gives ".mdx"; "ORDERS" or "123" gives ".MDX".
 */
#include "Data4.h"

#include <cctype>

namespace dbase {

std::string WithExtension(const std::string& base, const char* ext)
{
    bool lower = false;
    size_t slash = base.find_last_of("/\\");
    for (size_t i = slash == std::string::npos ? 0 : slash + 1; i < base.size(); ++i)
        lower |= std::islower(static_cast<unsigned char>(base[i])) != 0;
    std::string e = ext;
    for (char& c : e)
        c = static_cast<char>(lower ? std::tolower(static_cast<unsigned char>(c)) : std::toupper(static_cast<unsigned char>(c)));
    return base + e;
}

} // namespace dbase
