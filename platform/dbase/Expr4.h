// dBASE expressions of tag keys and filters: fields, text and number operators, comparisons,
// logical operators and the functions DTOS, STR, DELETED, UPPER, LEFT and SUBSTR.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct FIELD4;

namespace dbase {

enum class ExprType { Char, Num, Date, Log };

class Expr4 {
public:
    struct Node;

    // Parses text against a table's fields; null with the reason in error when it is not valid.
    static std::unique_ptr<Expr4> Parse(const std::string& text, const std::vector<FIELD4>& fields,
                                        std::string& error);
    ~Expr4();

    const std::string& Text() const { return m_text; }
    ExprType Type() const;
    int Width() const; // bytes of a character result

    // Evaluation over a record (status byte first, fields after it).
    void EvalChar(const char* record, char* out) const; // exactly Width() bytes
    double EvalNum(const char* record) const;           // numbers; dates as Julian day numbers
    bool EvalLog(const char* record) const;

private:
    Expr4() = default;
    std::string m_text;
    std::unique_ptr<Node> m_root;
};

// Julian day number of a stored "YYYYMMDD" date; 0 for a blank or invalid one.
double JulianDay(const char* yyyymmdd);
// "YYYYMMDD" of a Julian day number; blanks for 0.
void JulianToText(double jdn, char* out8);

} // namespace dbase
