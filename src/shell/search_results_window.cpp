#include "shell/search_results_window.h"

#include "pagewindow/main_window_services.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPointer<FrmSuchergebnis> &offen()
{
    static QPointer<FrmSuchergebnis> f;
    return f;
}

} // namespace

FrmSuchergebnis::FrmSuchergebnis(const QString &Suchtext, const QList<Suchtreffer> &Treffer, QWidget *parent)
    : QDialog(parent, Qt::Tool)
    , m_treffer(Treffer)
{
    setObjectName(QStringLiteral("frmSuchergebnis"));
    setWindowTitle(QStringLiteral("Suche: ") + Suchtext);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *spalte = new QVBoxLayout(this);
    auto *kopf = new QLabel(Treffer.size() == 1 ? QStringLiteral("1 Seite gefunden:")
                                                : QStringLiteral("%1 Seiten gefunden:").arg(Treffer.size()),
                            this);
    spalte->addWidget(kopf);
    LstSeiten = new QListWidget(this);
    LstSeiten->setObjectName(QStringLiteral("LstSeiten"));
    for (const Suchtreffer &t : Treffer) {
        QString zeile = t.titel.trimmed().isEmpty() ? t.name : t.titel;
        if (!t.beschreibung.trimmed().isEmpty())
            zeile += QStringLiteral(" – ") + t.beschreibung;
        auto *item = new QListWidgetItem(zeile, LstSeiten);
        item->setToolTip(t.name);
    }
    LstSeiten->setCurrentRow(0);
    spalte->addWidget(LstSeiten);
    auto *knoepfe = new QDialogButtonBox(this);
    QPushButton *oeffnen = knoepfe->addButton(QStringLiteral("Öffnen"), QDialogButtonBox::AcceptRole);
    oeffnen->setObjectName(QStringLiteral("CmdOeffnen"));
    knoepfe->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    spalte->addWidget(knoepfe);
    connect(knoepfe, &QDialogButtonBox::accepted, this, [this] { oeffne(LstSeiten->currentRow()); });
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(LstSeiten, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { oeffne(LstSeiten->row(item)); });
    resize(320, 240);
}

void FrmSuchergebnis::oeffne(int Zeile)
{
    if (Zeile < 0 || Zeile >= m_treffer.size())
        return;
    const QString name = m_treffer.at(Zeile).name;
    close();
    hauptfenster().GeheZuSeite(name, 0);
}

FrmSuchergebnis *FrmSuchergebnis::offenes()
{
    return offen().data();
}

void installiereSuchergebnisfenster()
{
    setzeSuchtrefferAnzeige([](const QString &Suchtext, const QList<Suchtreffer> &Treffer) {
        if (offen())
            offen()->close();
        auto *f = new FrmSuchergebnis(Suchtext, Treffer, QApplication::activeWindow());
        offen() = f;
        f->show();
        f->raise();
        f->activateWindow();
    });
}
