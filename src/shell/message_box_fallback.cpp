/*
 * Registers a message handler that shows each message in a modal QMessageBox and returns the code
 * of the pressed button, numbered as in meldungsErgebnis(). The style alone decides icon and
 * buttons: 36 is 32 + 4, so it gives the question icon with Yes and No and returns 6 or 7.
 */
#include "shell/message_box_fallback.h"

#include "shell/core/meldung.h"

#include <QMessageBox>

void installiereStandardMeldungen()
{
    setzeMeldungsHandler([](const QString &text, int style, const QString &title) {
        QMessageBox box;
        box.setWindowTitle(title);
        box.setText(text);
        const int icon = style & 0x70;
        box.setIcon(icon == 16 ? QMessageBox::Critical
                    : icon == 32 ? QMessageBox::Question
                    : icon == 48 ? QMessageBox::Warning
                    : icon == 64 ? QMessageBox::Information
                                 : QMessageBox::NoIcon);
        struct B { QMessageBox::StandardButton b; int code; };
        QList<B> buttons;
        // Only the low three bits count here; 0, 6 and 7 have no case of their own and get the
        // lone OK button.
        switch (style & 7) {
        case 1: buttons = {{QMessageBox::Ok, 1}, {QMessageBox::Cancel, 2}}; break;
        case 2: buttons = {{QMessageBox::Abort, 3}, {QMessageBox::Retry, 4}, {QMessageBox::Ignore, 5}}; break;
        case 3: buttons = {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}, {QMessageBox::Cancel, 2}}; break;
        case 4: buttons = {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}}; break;
        case 5: buttons = {{QMessageBox::Retry, 4}, {QMessageBox::Cancel, 2}}; break;
        default: buttons = {{QMessageBox::Ok, 1}}; break;
        }
        QMessageBox::StandardButtons all;
        for (const B &b : buttons)
            all |= b.b;
        box.setStandardButtons(all);
        const auto pressed = box.exec();
        for (const B &b : buttons) {
            if (b.b == pressed)
                return b.code;
        }
        // A result of exec() that matches no button of the row gives 0, the code for no answer.
        return 0;
    });
}
