#include "picture/refusal_reasons.h"

namespace refusal {

QString damaged(const QString &found)
{
    return found + QStringLiteral(": the file is damaged");
}

QString cutShort(const QString &found)
{
    return found + QStringLiteral(": the file is cut short or damaged");
}

QString tooLargeForItsBytes(const QString &found)
{
    return found + QStringLiteral(": the picture is larger than its bytes can hold");
}

} // namespace refusal
