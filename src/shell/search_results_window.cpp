/*
 * Shows the pages a search has found in a small tool window and opens the chosen one. The
 * installed function closes a list that still stands, builds a new one and remembers it in a
 * QPointer, which becomes null when the window is deleted. The rows come from a model over the
 * hits. The button and the view's activation both end in oeffne, which closes the window and
 * passes the page name to the main window.
 */
#include "shell/search_results_window.h"

#include "pagewindow/main_window_services.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPointer<FrmSuchergebnis> &offen()
{
    static QPointer<FrmSuchergebnis> f;
    return f;
}

// The rows of the list: each page found by its title (its name where it has none) with its
// description, and its name as the tool tip, made when the row is drawn.
class SuchtrefferModell : public QAbstractListModel {
public:
    SuchtrefferModell(const QList<Suchtreffer> &treffer, QObject *parent)
        : QAbstractListModel(parent)
        , m_treffer(treffer)
    {
    }

    // A valid parent asks for the children of a row, and a flat list has none.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_treffer.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_treffer.size())
            return {};
        const Suchtreffer &t = m_treffer.at(index.row());
        if (role == Qt::ToolTipRole)
            return t.name;
        if (role != Qt::DisplayRole)
            return {};
        // A title "Urlaub" with the description "Juli" gives "Urlaub – Juli". Trimming only serves
        // the test for blank text; the text itself is shown untrimmed.
        QString zeile = t.titel.trimmed().isEmpty() ? t.name : t.titel;
        if (!t.beschreibung.trimmed().isEmpty())
            zeile += QStringLiteral(" – ") + t.beschreibung;
        return zeile;
    }

private:
    // Shares its data with the window's own list, as QList copies do until one is changed. Row
    // numbers must mean the same in both, because oeffne looks up the view's row in the window's
    // list.
    QList<Suchtreffer> m_treffer;
};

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
    LstSeiten = new QListView(this);
    LstSeiten->setObjectName(QStringLiteral("LstSeiten"));
    // Lets the view measure one row and use its size for all, which matters for long lists.
    LstSeiten->setUniformItemSizes(true);
    LstSeiten->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LstSeiten->setModel(new SuchtrefferModell(Treffer, LstSeiten));
    // Makes the Öffnen button work at once on the first hit. With no hits the index is invalid and
    // its row is -1, which oeffne turns away.
    LstSeiten->setCurrentIndex(LstSeiten->model()->index(0, 0));
    spalte->addWidget(LstSeiten);
    auto *knoepfe = new QDialogButtonBox(this);
    QPushButton *oeffnen = knoepfe->addButton(QStringLiteral("Öffnen"), QDialogButtonBox::AcceptRole);
    oeffnen->setObjectName(QStringLiteral("CmdOeffnen"));
    knoepfe->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    spalte->addWidget(knoepfe);
    connect(knoepfe, &QDialogButtonBox::accepted, this, [this] { oeffne(LstSeiten->currentIndex().row()); });
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(LstSeiten, &QListView::activated, this, [this](const QModelIndex &index) { oeffne(index.row()); });
    resize(320, 240);
}

void FrmSuchergebnis::oeffne(int Zeile)
{
    if (Zeile < 0 || Zeile >= m_treffer.size())
        return;
    // Copied before close(), because the window deletes itself once closed and m_treffer may be
    // gone while the main window is still changing pages.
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
        // close() only schedules the deletion, so the pointer still names the old window until it
        // is set to the new one below.
        if (offen())
            offen()->close();
        auto *f = new FrmSuchergebnis(Suchtext, Treffer, QApplication::activeWindow());
        offen() = f;
        f->show();
        f->raise();
        f->activateWindow();
    });
}
