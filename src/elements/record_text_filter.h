#pragma once
// Text boxes that feed a record. A record keeps its texts in Windows-1252, so such a box refuses
// every character the code page cannot hold, as it is typed, pasted or dropped: the character
// is not taken, the rest of the input is, and the cursor stays behind what was taken.

#include <QString>
#include <QValidator>

class QLineEdit;
class QWidget;
class QPlainTextEdit;

// Text without the characters Windows-1252 cannot hold (both halves of a character beyond the
// 16-bit range). Position, an index into Text, moves back by the characters taken out before it.
QString ohneFremdzeichen(const QString &Text, int &Position);

// The validator behind a one-line box: it takes what Windows-1252 holds and drops the rest.
class Cp1252Validator : public QValidator {
    Q_OBJECT
public:
    explicit Cp1252Validator(QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;
};

// The first time a box refuses characters it says why, in a tip under the box that then stays
// its tool tip; later refusals of the same box are silent. The words of that hint:
QString fremdzeichenHinweis(const QString &Zeichen);
// Gives the hint for Feld unless it has been given for that box before.
void meldeFremdzeichen(QWidget *Feld, const QString &Zeichen);

// Makes the box refuse such characters from now on (the box owns what is installed).
void nurCp1252Zeichen(QLineEdit *Feld);
void nurCp1252Zeichen(QPlainTextEdit *Feld);
