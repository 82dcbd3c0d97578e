/*
 * Turns the text of a dBASE expression into a typed tree and evaluates it straight over the bytes
 * of a record. Parsing resolves field names to offsets, checks operand types and fixes the width
 * of character results, so the evaluators switch on the operator without checking again. A null
 * node travels up through the parser as failure, while the first error message is kept for the
 * caller. The evaluators call one another by operand type: text goes into a buffer, numbers and
 * dates are passed as doubles.
 */
#include "Expr4.h"
#include "Data4.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace dbase {

enum class Op {
    Field, CharLit, NumLit, LogLit,
    Concat, Add, Sub, Mul, Div, Neg,
    Eq, Ne, Lt, Gt, Le, Ge, Contains,
    Not, And, Or,
    Dtos, Str, Deleted, Upper, Substr,
};

// One operator or operand. The parser sets the members that its op uses and the rest keep their
// defaults; operands sit in kids from left to right.
struct Expr4::Node {
    Op op;
    ExprType type = ExprType::Char;
    // Bytes that EvalCharNode writes for this node; stays 0 for nodes that are not Char.
    int width = 0;
    std::vector<std::unique_ptr<Node>> kids;
    // Field
    int offset = 0;
    int len = 0;
    char fieldType = 'C';
    // Literals and fixed arguments
    std::string text;
    // The value of a NumLit; for a LogLit, 1 is true and the default 0 is false.
    double number = 0;
    int strLen = 10, strDec = 0, subStart = 1;
};

using NodePtr = std::unique_ptr<Expr4::Node>;

namespace {

// Counts years from March, so that the leap day falls at the end of a year and month lengths
// follow one formula. For 1970-01-01 the shifted year is 1969: era 4, yoe 369, doy 306 and doe
// 135080, and 4 * 146097 + 135080 - 719468 gives 0.
double DaysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097.0 + static_cast<double>(doe) - 719468.0; // days since 1970-01-01
}

// Works on a copy because a field in the record has no terminator and strtod could read on into
// the next one. A blank field gives 0, as does one filled with asterisks.
double NumberOfField(const char* p, int len)
{
    char buf[64];
    int n = 0;
    for (int i = 0; i < len && n < 63; ++i) {
        if (p[i] == '*')
            return 0;
        if (p[i] != ' ')
            buf[n++] = p[i];
    }
    buf[n] = 0;
    return n ? std::strtod(buf, nullptr) : 0;
}

// Recursive descent with one method for each level of precedence, loosest first: Or, AndExpr,
// NotExpr, Comparison, Additive, Multiplicative, Unary, Primary. The tree copies what it needs
// from s and fields.
struct Parser {
    const std::string& s;
    const std::vector<FIELD4>& fields;
    size_t pos = 0;
    std::string error;

    void Skip()
    {
        while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos])))
            ++pos;
    }
    // Moves pos past blanks even when the token does not match. It compares just the token's own
    // length, so longer tokens must be tried before their prefixes.
    bool Peek(const char* tok)
    {
        Skip();
        size_t n = std::strlen(tok);
        return s.size() - pos >= n && strncasecmp(s.c_str() + pos, tok, n) == 0;
    }
    bool Accept(const char* tok)
    {
        if (!Peek(tok))
            return false;
        pos += std::strlen(tok);
        return true;
    }
    // Keeps the first message, because the deepest failure is reported before its callers give up.
    // The position is where scanning had got to, counted from 1.
    NodePtr Fail(const std::string& why)
    {
        if (error.empty())
            error = why + " at position " + std::to_string(pos + 1) + " of \"" + s + "\"";
        return nullptr;
    }

    static NodePtr Make(Op op, ExprType type, int width = 0)
    {
        auto n = std::make_unique<Expr4::Node>();
        n->op = op;
        n->type = type;
        n->width = width;
        return n;
    }

    // Groups from the left: A .OR. B .OR. C is (A .OR. B) .OR. C. A type error in Logical leaves
    // left null, which ends the loop.
    NodePtr Or()
    {
        NodePtr left = AndExpr();
        while (left && Accept(".OR.")) {
            NodePtr right = AndExpr();
            if (!right)
                return nullptr;
            left = Logical(Op::Or, std::move(left), std::move(right));
        }
        return left;
    }
    NodePtr AndExpr()
    {
        NodePtr left = NotExpr();
        while (left && Accept(".AND.")) {
            NodePtr right = NotExpr();
            if (!right)
                return nullptr;
            left = Logical(Op::And, std::move(left), std::move(right));
        }
        return left;
    }
    NodePtr Logical(Op op, NodePtr a, NodePtr b)
    {
        if (!a || !b)
            return nullptr;
        if (a->type != ExprType::Log || b->type != ExprType::Log)
            return Fail("logical operands expected");
        NodePtr n = Make(op, ExprType::Log);
        n->kids.push_back(std::move(a));
        n->kids.push_back(std::move(b));
        return n;
    }
    // Stands above Comparison, so .NOT. A = B negates the whole comparison, and calls itself so
    // that negations can be stacked.
    NodePtr NotExpr()
    {
        if (Accept(".NOT.") || Accept("!")) {
            NodePtr inner = NotExpr();
            if (!inner)
                return nullptr;
            if (inner->type != ExprType::Log)
                return Fail(".NOT. needs a logical operand");
            NodePtr n = Make(Op::Not, ExprType::Log);
            n->kids.push_back(std::move(inner));
            return n;
        }
        return Comparison();
    }
    // Takes at most one comparison operator. In A = B = C the second = stays unread, and the
    // caller then rejects it as unexpected.
    NodePtr Comparison()
    {
        NodePtr left = Additive();
        if (!left)
            return nullptr;
        // Two-character operators come first: with "<" ahead of "<=", the text A <= B would match
        // "<" and leave "=" where an operand must start.
        static const struct {
            const char* tok;
            Op op;
        } ops[] = {{"<>", Op::Ne}, {"<=", Op::Le}, {">=", Op::Ge}, {"=", Op::Eq}, {"#", Op::Ne},
                   {"<", Op::Lt},  {">", Op::Gt},  {"$", Op::Contains}};
        for (const auto& o : ops) {
            if (Accept(o.tok)) {
                NodePtr right = Additive();
                if (!right)
                    return nullptr;
                // Logical values are refused here, which lets EvalLogNode treat an operand that is
                // not text as a number.
                if (left->type != right->type || left->type == ExprType::Log)
                    return Fail("operands of a comparison must have the same type");
                if (o.op == Op::Contains && left->type != ExprType::Char)
                    return Fail("$ needs text operands");
                NodePtr n = Make(o.op, ExprType::Log);
                n->kids.push_back(std::move(left));
                n->kids.push_back(std::move(right));
                return n;
            }
        }
        return left;
    }
    // The operand types choose the result: a date plus or minus a number is a date, and date minus
    // date is a number of days. A number followed by + and a date is refused.
    NodePtr Additive()
    {
        NodePtr left = Multiplicative();
        while (left) {
            bool plus = Accept("+");
            if (!plus && !Accept("-"))
                break;
            NodePtr right = Multiplicative();
            if (!right)
                return nullptr;
            NodePtr n;
            if (left->type == ExprType::Char && right->type == ExprType::Char && plus) {
                n = Make(Op::Concat, ExprType::Char, left->width + right->width);
            } else if (left->type == ExprType::Num && right->type == ExprType::Num) {
                n = Make(plus ? Op::Add : Op::Sub, ExprType::Num);
            } else if (left->type == ExprType::Date && right->type == ExprType::Num) {
                n = Make(plus ? Op::Add : Op::Sub, ExprType::Date);
            } else if (left->type == ExprType::Date && right->type == ExprType::Date && !plus) {
                n = Make(Op::Sub, ExprType::Num);
            } else {
                return Fail("operands of + or - do not fit together");
            }
            n->kids.push_back(std::move(left));
            n->kids.push_back(std::move(right));
            left = std::move(n);
        }
        return left;
    }
    NodePtr Multiplicative()
    {
        NodePtr left = Unary();
        while (left) {
            bool mul = Accept("*");
            if (!mul && !Accept("/"))
                break;
            NodePtr right = Unary();
            if (!right)
                return nullptr;
            if (left->type != ExprType::Num || right->type != ExprType::Num)
                return Fail("* and / need numbers");
            NodePtr n = Make(mul ? Op::Mul : Op::Div, ExprType::Num);
            n->kids.push_back(std::move(left));
            n->kids.push_back(std::move(right));
            left = std::move(n);
        }
        return left;
    }
    NodePtr Unary()
    {
        if (Accept("-")) {
            NodePtr inner = Unary();
            if (!inner)
                return nullptr;
            if (inner->type != ExprType::Num)
                return Fail("unary minus needs a number");
            NodePtr n = Make(Op::Neg, ExprType::Num);
            n->kids.push_back(std::move(inner));
            return n;
        }
        if (Accept("+"))
            return Unary();
        return Primary();
    }
    NodePtr Primary()
    {
        Skip();
        if (pos >= s.size())
            return Fail("unexpected end");
        const char c = s[pos];
        if (c == '(') {
            ++pos;
            NodePtr inner = Or();
            if (!inner)
                return nullptr;
            if (!Accept(")"))
                return Fail("')' expected");
            return inner;
        }
        if (c == '\'' || c == '"' || c == '[') {
            const char close = c == '[' ? ']' : c;
            size_t end = s.find(close, pos + 1);
            if (end == std::string::npos)
                return Fail("unterminated text");
            NodePtr n = Make(Op::CharLit, ExprType::Char);
            n->text = s.substr(pos + 1, end - pos - 1);
            n->width = static_cast<int>(n->text.size());
            pos = end + 1;
            return n;
        }
        // A leading dot starts a number only before a digit, which separates .5 from .T. and .F.
        if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && pos + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[pos + 1])))) {
            size_t end = pos;
            while (end < s.size() && (std::isdigit(static_cast<unsigned char>(s[end])) || s[end] == '.'))
                ++end;
            NodePtr n = Make(Op::NumLit, ExprType::Num);
            n->number = std::strtod(s.substr(pos, end - pos).c_str(), nullptr);
            pos = end;
            return n;
        }
        for (const char* t : {".T.", ".Y."}) {
            if (Accept(t)) {
                NodePtr n = Make(Op::LogLit, ExprType::Log);
                n->number = 1;
                return n;
            }
        }
        for (const char* f : {".F.", ".N."}) {
            if (Accept(f))
                return Make(Op::LogLit, ExprType::Log);
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t end = pos;
            while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_'))
                ++end;
            std::string name = s.substr(pos, end - pos);
            pos = end;
            if (Accept("("))
                return Function(name);
            return Field(name);
        }
        return Fail(std::string("unexpected '") + c + "'");
    }
    NodePtr Field(const std::string& name)
    {
        for (const FIELD4& f : fields) {
            if (strcasecmp(f.name.c_str(), name.c_str()) != 0)
                continue;
            NodePtr n;
            switch (f.type) {
            case 'C': n = Make(Op::Field, ExprType::Char, f.len); break;
            case 'N':
            case 'F': n = Make(Op::Field, ExprType::Num); break;
            case 'D': n = Make(Op::Field, ExprType::Date); break;
            case 'L': n = Make(Op::Field, ExprType::Log); break;
            default: return Fail("memo field " + name + " cannot be used in an expression");
            }
            // The layout is copied, so evaluation does not look at the FIELD4 again and the tree
            // fits only records laid out as they were at parsing.
            n->offset = f.offset;
            n->len = f.len;
            n->fieldType = f.type;
            return n;
        }
        return Fail("unknown field " + name);
    }
    // Reads plain digits without a sign, so the -1 that Function uses for a missing count cannot
    // come from the text.
    bool IntArg(int& out)
    {
        Skip();
        size_t end = pos;
        while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end])))
            ++end;
        if (end == pos)
            return false;
        out = std::stoi(s.substr(pos, end - pos));
        pos = end;
        return true;
    }
    // Starts after the opening parenthesis. The first argument is a full expression, as in STR(A +
    // B, 8, 2), while later ones are constants, so that the result's width is known before a
    // record is read.
    NodePtr Function(std::string name)
    {
        for (char& ch : name)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (name == "DELETED") {
            if (!Accept(")"))
                return Fail("DELETED() takes no arguments");
            return Make(Op::Deleted, ExprType::Log);
        }
        NodePtr arg = Or();
        if (!arg)
            return nullptr;
        NodePtr n;
        if (name == "DTOS") {
            if (arg->type != ExprType::Date)
                return Fail("DTOS needs a date");
            n = Make(Op::Dtos, ExprType::Char, 8);
        } else if (name == "STR") {
            if (arg->type != ExprType::Num)
                return Fail("STR needs a number");
            n = Make(Op::Str, ExprType::Char);
            if (Accept(",")) {
                if (!IntArg(n->strLen))
                    return Fail("STR's length must be a whole number");
                if (Accept(",") && !IntArg(n->strDec))
                    return Fail("STR's decimals must be a whole number");
            }
            // With the length capped at 100, a result that fits its length also fits the 128-byte
            // buffer in EvalCharNode.
            if (n->strLen < 1 || n->strLen > 100 || n->strDec > 18)
                return Fail("STR's length is out of range");
            n->width = n->strLen;
        } else if (name == "UPPER") {
            if (arg->type != ExprType::Char)
                return Fail("UPPER needs text");
            n = Make(Op::Upper, ExprType::Char, arg->width);
        } else if (name == "LEFT" || name == "SUBSTR") {
            if (arg->type != ExprType::Char)
                return Fail(name + " needs text");
            n = Make(Op::Substr, ExprType::Char);
            int start = 1, count = -1;
            if (name == "SUBSTR") {
                if (!Accept(",") || !IntArg(start) || start < 1)
                    return Fail("SUBSTR's start must be a whole number from 1");
                if (Accept(",") && !IntArg(count))
                    return Fail("SUBSTR's length must be a whole number");
            } else if (!Accept(",") || !IntArg(count)) {
                return Fail("LEFT's length must be a whole number");
            }
            // No count means the rest of the text: SUBSTR(X, 3) on 10 bytes gives 10 - 3 + 1 = 8.
            if (count < 0)
                count = arg->width - start + 1;
            // Bounds are settled here because evaluation copies without testing them. On 10 bytes,
            // SUBSTR(X, 8, 5) needs 7 + 5 = 12 and is refused.
            if (start - 1 + count > arg->width || count < 1)
                return Fail(name + " reaches past the text");
            n->subStart = start;
            n->width = count;
        } else {
            return Fail("unknown function " + name);
        }
        if (!Accept(")"))
            return Fail("')' expected");
        n->kids.push_back(std::move(arg));
        return n;
    }
};

double EvalNumNode(const Expr4::Node& n, const char* rec);
bool EvalLogNode(const Expr4::Node& n, const char* rec);

// Writes n.width bytes with no terminator, so out must have room for that many and callers must
// carry the length themselves.
void EvalCharNode(const Expr4::Node& n, const char* rec, char* out)
{
    switch (n.op) {
    case Op::Field: std::memcpy(out, rec + n.offset, n.len); break;
    case Op::CharLit: std::memcpy(out, n.text.data(), n.text.size()); break;
    case Op::Concat:
        // The first half fills its full width, padding included, so the second starts at the same
        // place in each record.
        EvalCharNode(*n.kids[0], rec, out);
        EvalCharNode(*n.kids[1], rec, out + n.kids[0]->width);
        break;
    case Op::Dtos: {
        const Expr4::Node& k = *n.kids[0];
        // A stored date already has the wanted form. Copying it also keeps a date with non-digits
        // as it is, where JulianDay would turn it into blanks.
        if (k.op == Op::Field)
            std::memcpy(out, rec + k.offset, 8);
        else
            JulianToText(EvalNumNode(k, rec), out);
        break;
    }
    case Op::Str: {
        char buf[128];
        const double v = EvalNumNode(*n.kids[0], rec);
        // snprintf pads on the left and returns the full length needed. STR(12.34, 6, 1) gives "
        // 12.3"; 1234567 with length 5 needs 7 and becomes five asterisks, not a cut-off number.
        int len = std::snprintf(buf, sizeof buf, "%*.*f", n.strLen, n.strDec, v);
        if (len > n.strLen)
            std::memset(out, '*', n.strLen);
        else
            std::memcpy(out, buf, n.strLen);
        break;
    }
    case Op::Upper:
        EvalCharNode(*n.kids[0], rec, out);
        for (int i = 0; i < n.width; ++i)
            out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i])));
        break;
    case Op::Substr: {
        char buf[512];
        EvalCharNode(*n.kids[0], rec, buf);
        std::memcpy(out, buf + n.subStart - 1, n.width);
        break;
    }
    default: std::memset(out, ' ', n.width); break;
    }
}

// Dates come in as Julian day numbers, so Add and Sub serve them unchanged: 20240301 minus
// 20240228 is 2.
double EvalNumNode(const Expr4::Node& n, const char* rec)
{
    switch (n.op) {
    case Op::Field: return n.fieldType == 'D' ? JulianDay(rec + n.offset) : NumberOfField(rec + n.offset, n.len);
    case Op::NumLit: return n.number;
    case Op::Add: return EvalNumNode(*n.kids[0], rec) + EvalNumNode(*n.kids[1], rec);
    case Op::Sub: return EvalNumNode(*n.kids[0], rec) - EvalNumNode(*n.kids[1], rec);
    case Op::Mul: return EvalNumNode(*n.kids[0], rec) * EvalNumNode(*n.kids[1], rec);
    case Op::Div: {
        const double d = EvalNumNode(*n.kids[1], rec);
        // Division by zero yields 0 instead of an infinity, which would otherwise reach
        // comparisons and STR.
        return d == 0 ? 0 : EvalNumNode(*n.kids[0], rec) / d;
    }
    case Op::Neg: return -EvalNumNode(*n.kids[0], rec);
    default: return 0;
    }
}

// Text comparison over the shorter operand, as the engine has always compared.
int CompareChar(const Expr4::Node& a, const Expr4::Node& b, const char* rec)
{
    char x[512], y[512];
    EvalCharNode(a, rec, x);
    EvalCharNode(b, rec, y);
    // NAME = 'SM' is therefore true for a field holding SMITH, since two bytes are compared. The
    // order is that of unsigned bytes.
    return std::memcmp(x, y, static_cast<size_t>(std::min(a.width, b.width)));
}

bool EvalLogNode(const Expr4::Node& n, const char* rec)
{
    switch (n.op) {
    case Op::Field: {
        const char c = rec[n.offset];
        return c == 'T' || c == 't' || c == 'Y' || c == 'y';
    }
    case Op::LogLit: return n.number != 0;
    case Op::Deleted: return rec[0] == '*';
    case Op::Not: return !EvalLogNode(*n.kids[0], rec);
    case Op::And: return EvalLogNode(*n.kids[0], rec) && EvalLogNode(*n.kids[1], rec);
    case Op::Or: return EvalLogNode(*n.kids[0], rec) || EvalLogNode(*n.kids[1], rec);
    case Op::Contains: {
        char x[512], y[512];
        EvalCharNode(*n.kids[0], rec, x);
        EvalCharNode(*n.kids[1], rec, y);
        // The left text is sought within the right one. Lengths are passed because the buffers
        // have no terminator; padding in the left text must be found too.
        return std::string_view(y, n.kids[1]->width).find(std::string_view(x, n.kids[0]->width)) != std::string_view::npos;
    }
    case Op::Eq: case Op::Ne: case Op::Lt: case Op::Gt: case Op::Le: case Op::Ge: {
        int c;
        if (n.kids[0]->type == ExprType::Char) {
            c = CompareChar(*n.kids[0], *n.kids[1], rec);
        } else {
            const double a = EvalNumNode(*n.kids[0], rec), b = EvalNumNode(*n.kids[1], rec);
            // Reduces numbers and dates to a sign, as memcmp does for text, so one switch serves
            // all six operators.
            c = a < b ? -1 : (a > b ? 1 : 0);
        }
        switch (n.op) {
        case Op::Eq: return c == 0;
        case Op::Ne: return c != 0;
        case Op::Lt: return c < 0;
        case Op::Gt: return c > 0;
        case Op::Le: return c <= 0;
        default: return c >= 0;
        }
    }
    default: return false;
    }
}

} // namespace

// Needs no terminator after the eight bytes. A single non-digit, such as a blank in an empty date,
// gives 0; 19700102 gives 1 + 2440588 = 2440589.
double JulianDay(const char* p)
{
    int v[8];
    for (int i = 0; i < 8; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return 0;
        v[i] = p[i] - '0';
    }
    const int y = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
    const int m = v[4] * 10 + v[5], d = v[6] * 10 + v[7];
    if (y == 0 || m < 1 || m > 12 || d < 1 || d > 31)
        return 0;
    return DaysFromCivil(y, m, d) + 2440588.0; // 1970-01-01 is Julian day 2440588
}

// Reverses DaysFromCivil, dropping a fraction of a day. Day 2440588 becomes z 719468, era 4, doe
// 135080, yoe 369 and doy 306; mp 10 then means January, which belongs to the next calendar year,
// giving 19700101.
void JulianToText(double jdn, char* out)
{
    if (jdn <= 0) {
        std::memset(out, ' ', 8);
        return;
    }
    long z = static_cast<long>(jdn) - 2440588 + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    const long m = mp < 10 ? mp + 3 : mp - 9;
    const long y = yoe + era * 400 + (m <= 2);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04ld%02ld%02ld", y % 10000, m % 100, d % 100);
    std::memcpy(out, buf, 8);
}

// Defined here because deleting m_root needs the complete Node, which the header only declares.
Expr4::~Expr4() = default;

// Starts at the loosest level and then insists that the whole text was used, so A B fails although
// A alone is valid. error is written only on failure.
std::unique_ptr<Expr4> Expr4::Parse(const std::string& text, const std::vector<FIELD4>& fields, std::string& error)
{
    Parser p{text, fields, 0, {}};
    NodePtr root = p.Or();
    p.Skip();
    if (root && p.pos != text.size())
        root = p.Fail("unexpected text");
    // Width() thus never exceeds 255, which callers can use to size the buffer for EvalChar.
    if (root && root->type == ExprType::Char && root->width > 255)
        root = p.Fail("the result is too long");
    if (!root) {
        error = p.error.empty() ? "invalid expression \"" + text + "\"" : p.error;
        return nullptr;
    }
    std::unique_ptr<Expr4> e(new Expr4);
    e->m_text = text;
    e->m_root = std::move(root);
    return e;
}

ExprType Expr4::Type() const { return m_root->type; }
int Expr4::Width() const { return m_root->type == ExprType::Char ? m_root->width : 0; }
// The evaluators do not check the root's type: the caller picks one by Type(), with EvalNum
// serving both numbers and dates.
void Expr4::EvalChar(const char* record, char* out) const { EvalCharNode(*m_root, record, out); }
double Expr4::EvalNum(const char* record) const { return EvalNumNode(*m_root, record); }
bool Expr4::EvalLog(const char* record) const { return EvalLogNode(*m_root, record); }

} // namespace dbase
