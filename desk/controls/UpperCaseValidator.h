// The edits whose text is kept in capitals (technician ids): every letter typed becomes one.
#pragma once

#include <QValidator>

class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};
