/*
 * Passes the system locale's decimal point, in local 8-bit bytes, through DecimalSeparatorFor into
 * SetDecimalSeparator.
 */
#include "ui/locale/decimal_symbol.h"

#include "calc/number/number_text.h"

#include <QLocale>

namespace orvikal::ui {

void ApplyDesktopDecimalSeparator()
{
    SetDecimalSeparator(DecimalSeparatorFor(QLocale::system().decimalPoint().toLocal8Bit().toStdString()));
}

}  // namespace orvikal::ui
