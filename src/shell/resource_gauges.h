#pragma once
// The resource gauges at the bottom of the album explorer pane (frmSysinfo): free memory, free
// page file and the three system resources, refreshed every second by their timer, and the
// resource check before a page is created or opened.

#include <QFrame>

#include <functional>

class QLabel;
class QTimer;

// The free system resources, refreshed with the gauges.
struct SystemressourcenTyp {
    qint32 RamFrei = 0;         // free physical memory, MB
    qint32 AuslagerungFrei = 0; // free page file, MB
    qint32 GdiFrei = 0;         // percent
    qint32 UserFrei = 0;        // percent
    qint32 SystemFrei = 0;      // percent
};
extern SystemressourcenTyp Systemressourcen;

// The three resource percentages (0 system, 1 GDI, 2 USER). Linux reports none of them, so the
// default answers 100; tests install a source that does.
using RessourcenQuelle = std::function<qint32(int Art)>;
void setzeRessourcenQuelle(RessourcenQuelle quelle);

class ResourceGauges : public QFrame {
    Q_OBJECT
public:
    explicit ResourceGauges(QWidget *parent = nullptr);

    // Refreshes the gauges and Systemressourcen from the system (the timer's tick).
    void refresh();
    // Refreshes them from the given memory figures (bytes).
    void showMemory(qint64 PhysGesamt, qint64 PhysFrei, qint64 AuslagerungGesamt, qint64 AuslagerungFrei);
    // The resource check: warns while a resource is low; true to go on.
    bool check();
    // Makes the system release memory: on Linux the kernel does this itself, so only the gauges
    // are refreshed.
    void releaseMemory(qint32 MB);
    // The click on the RAM gauge.
    void ramClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFrame *shpReferenz = nullptr;
    QFrame *shpRAM = nullptr, *shpAUSL = nullptr, *shpGDI = nullptr, *shpUSER = nullptr, *shpSYSTEM = nullptr;
    QLabel *lblRAM = nullptr, *lblAUSL = nullptr, *lblGDI = nullptr, *lblUSER = nullptr, *lblSYSTEM = nullptr;
    QTimer *tmrSystemstatus = nullptr;
};
