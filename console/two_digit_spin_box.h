#pragma once

#include <QSpinBox>

// The seconds of the match clock: always two digits, so the clock reads 5:00 and 0:07.
// Typed values are read as usual, with or without the leading zero.
class TwoDigitSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QString textFromValue(int value) const override {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    }
};
