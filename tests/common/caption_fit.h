#pragma once
// Whether a window shows each of its captions whole: every visible label, button, check box,
// option button and group box title is measured in the widget's own font and compared with the
// widget's size, and captions of neighbouring widgets must not cover each other.

#include "elements/button_faces.h"
#include "elements/dialog_look.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace beschriftung {

// The text as drawn: mnemonic marks gone, one entry per line.
inline QStringList zeilen(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text.split(QLatin1Char('\n'));
}

inline int breiteste(const QFontMetrics &fm, const QStringList &zeilen)
{
    int b = 0;
    for (const QString &z : zeilen)
        b = std::max(b, fm.horizontalAdvance(z));
    return b;
}

struct Beschriftet {
    QWidget *widget = nullptr;
    QString text;
    QRect textflaeche; // where the caption stands, in the widget's parent
};

// One line per caption that does not fit: "name "text": needs W x H, has W x H".
inline QStringList abgeschnitten(QWidget *fenster)
{
    QStringList fehler;
    std::vector<Beschriftet> alle;
    const auto melde = [&](QWidget *w, const QString &text, QSize noetig) {
        if (noetig.width() > w->width() || noetig.height() > w->height())
            fehler << QStringLiteral("%1 \"%2\": needs %3 x %4, has %5 x %6")
                          .arg(w->objectName(), text)
                          .arg(noetig.width())
                          .arg(noetig.height())
                          .arg(w->width())
                          .arg(w->height());
    };
    for (QWidget *w : fenster->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(fenster) || w->width() <= 0)
            continue;
        const QFontMetrics fm(w->font());
        if (auto *l = qobject_cast<QLabel *>(w)) {
            if (l->text().trimmed().isEmpty() || l->textFormat() == Qt::RichText || !l->pixmap().isNull())
                continue;
            const int rand = 2 * (l->frameWidth() + std::max(0, l->margin())) + std::max(0, l->indent());
            if (l->wordWrap()) {
                melde(l, l->text(), QSize(0, l->heightForWidth(l->width())));
            } else {
                const QStringList z = zeilen(l->text());
                melde(l, l->text(), QSize(breiteste(fm, z) + rand, fm.height() * int(z.size()) + rand - 1));
            }
            alle.push_back({l, l->text(), l->geometry()});
        } else if (auto *g = qobject_cast<GrafikButton *>(w)) {
            // A drawn face carries its caption in bold; its name stays the accessible name.
            const QString text = g->text().isEmpty() ? g->accessibleName() : g->text();
            if (text.isEmpty() || g->Tag == QLatin1String("ichnicht"))
                continue;
            QFont fett = g->font();
            fett.setPointSizeF(dialogSchrift(8.25, true).pointSizeF());
            fett.setBold(true);
            const QFontMetrics fb(fett);
            melde(g, text, QSize(fb.horizontalAdvance(text) + 4, fb.height()));
            alle.push_back({g, text, g->geometry()});
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            if (b->text().isEmpty() || !(qobject_cast<QPushButton *>(b) || qobject_cast<QCheckBox *>(b)
                                         || qobject_cast<QRadioButton *>(b)))
                continue;
            const QStringList z = zeilen(b->text());
            int breite = breiteste(fm, z);
            if (qobject_cast<QPushButton *>(b)) {
                breite += 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) / 2 + 4;
                if (!b->icon().isNull())
                    breite += b->iconSize().width() + 4;
            } else {
                const bool option = qobject_cast<QRadioButton *>(b) != nullptr;
                breite += b->style()->pixelMetric(option ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth,
                                                  nullptr, b)
                          + b->style()->pixelMetric(option ? QStyle::PM_RadioButtonLabelSpacing
                                                           : QStyle::PM_CheckBoxLabelSpacing,
                                                    nullptr, b);
            }
            melde(b, b->text(), QSize(breite, fm.height() * int(z.size())));
            alle.push_back({b, b->text(), b->geometry()});
        } else if (auto *gb = qobject_cast<QGroupBox *>(w)) {
            if (gb->title().isEmpty())
                continue;
            melde(gb, gb->title(), QSize(fm.horizontalAdvance(zeilen(gb->title()).join(QString())) + 16, fm.height()));
        }
    }
    // Captions of widgets side by side in one parent never cover each other.
    for (std::size_t i = 0; i < alle.size(); ++i) {
        for (std::size_t k = i + 1; k < alle.size(); ++k) {
            if (alle[i].widget->parentWidget() != alle[k].widget->parentWidget())
                continue;
            if (alle[i].textflaeche.intersects(alle[k].textflaeche))
                fehler << QStringLiteral("%1 \"%2\" overlaps %3 \"%4\"")
                              .arg(alle[i].widget->objectName(), alle[i].text, alle[k].widget->objectName(), alle[k].text);
        }
    }
    return fehler;
}

// Brings page i of tab widget t to the front, with every tab widget around it showing the page
// that holds it.
inline void zeigeKarte(QTabWidget *t, int i)
{
    for (QWidget *c = t; c; c = c->parentWidget()) {
        for (QWidget *a = c->parentWidget(); a; a = a->parentWidget()) {
            if (auto *aussen = qobject_cast<QTabWidget *>(a); aussen && aussen->indexOf(c) >= 0)
                aussen->setCurrentIndex(aussen->indexOf(c));
        }
    }
    t->setCurrentIndex(i);
}

// abgeschnitten for the window as it stands and with each page of each of its tab widgets in
// front; each fault once. `jeKarte` runs before each look (a page's own choices, for example).
inline QStringList abgeschnittenAufAllenKarten(QWidget *fenster, const std::function<void()> &jeKarte = {})
{
    QStringList fehler;
    const auto schaue = [&] {
        if (jeKarte)
            jeKarte();
        for (const QString &f : abgeschnitten(fenster))
            if (!fehler.contains(f))
                fehler << f;
    };
    schaue();
    for (QTabWidget *t : fenster->findChildren<QTabWidget *>()) {
        for (int i = 0; i < t->count(); ++i) {
            zeigeKarte(t, i);
            schaue();
        }
    }
    return fehler;
}

} // namespace beschriftung
