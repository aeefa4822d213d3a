#include "elements/record_text_filter.h"

#include "platform/cp1252.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>

QString ohneFremdzeichen(const QString &Text, int &Position)
{
    if (cp1252::canEncode(Text))
        return Text;
    QString rein;
    rein.reserve(Text.size());
    int davor = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (cp1252::canEncode(QString(c)))
            rein += c;
        else if (i < Position)
            ++davor;
    }
    Position -= davor;
    return rein;
}

QString fremdzeichenHinweis(const QString &Zeichen)
{
    return QStringLiteral("\"%1\" wird nicht übernommen: Alben speichern nur die Zeichen des westeuropäischen "
                          "Windows-Zeichensatzes.")
        .arg(Zeichen);
}

void meldeFremdzeichen(QWidget *Feld, const QString &Zeichen)
{
    static const char *const kGemeldet = "mmFremdzeichenGemeldet";
    if (!Feld || Zeichen.isEmpty() || Feld->property(kGemeldet).toBool())
        return;
    Feld->setProperty(kGemeldet, true);
    const QString hinweis = fremdzeichenHinweis(Zeichen);
    // It stays as the box's tip, for the next time the pointer rests on it.
    Feld->setToolTip(hinweis);
    QToolTip::showText(Feld->mapToGlobal(QPoint(0, Feld->height())), hinweis, Feld);
}

Cp1252Validator::Cp1252Validator(QObject *parent)
    : QValidator(parent)
{
}

QValidator::State Cp1252Validator::validate(QString &input, int &pos) const
{
    // The box takes the text as it is handed back here.
    const QString fremd = cp1252::unencodable(input);
    if (fremd.isEmpty())
        return Acceptable;
    input = ohneFremdzeichen(input, pos);
    meldeFremdzeichen(qobject_cast<QWidget *>(parent()), fremd);
    return Acceptable;
}

void nurCp1252Zeichen(QLineEdit *Feld)
{
    Feld->setValidator(new Cp1252Validator(Feld));
}

void nurCp1252Zeichen(QPlainTextEdit *Feld)
{
    QObject::connect(Feld, &QPlainTextEdit::textChanged, Feld, [Feld] {
        QTextDocument *doc = Feld->document();
        // Positions in the document are the indexes of its plain text: every line break,
        // whatever its kind, is one character in both.
        const QString text = doc->toPlainText();
        if (cp1252::canEncode(text))
            return;
        meldeFremdzeichen(Feld, cp1252::unencodable(text));
        QTextCursor c(doc);
        // Part of the edit that brought the characters: one undo takes back both.
        c.joinPreviousEditBlock();
        for (qsizetype i = text.size(); i-- > 0;) {
            if (cp1252::canEncode(QString(text.at(i))))
                continue;
            c.setPosition(int(i));
            c.setPosition(int(i) + 1, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
        c.endEditBlock();
    });
}
