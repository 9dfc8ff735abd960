#include "access/PasswordEcho.h"

#include <QApplication>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleFactory>

namespace vexal::access {

namespace {

// The application's style with "*" as the password character.
class AsteriskStyle : public QProxyStyle {
public:
    explicit AsteriskStyle(QStyle *base) : QProxyStyle(base) { }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void showAsAsterisks(QLineEdit *box)
{
    // A fresh copy of the application's style as the base (the proxy owns it); the box owns
    // the proxy and only keeps a guarded pointer to its style.
    auto *style = new AsteriskStyle(QStyleFactory::create(QApplication::style()->name()));
    style->setParent(box);
    box->setStyle(style);
    box->setEchoMode(QLineEdit::Password);
}

} // namespace vexal::access
