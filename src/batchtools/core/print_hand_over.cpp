/*
 * Keeps the installed print sheet function in one function-local static, shared by showing,
 * installing and asking for it.
 */
#include "batchtools/core/print_hand_over.h"

QString DruckDateiListe;

namespace {
Druckblatt &blatt()
{
    static Druckblatt b;
    return b;
}
} // namespace

void zeigeDruckblatt(QWidget *Besitzer)
{
    if (blatt())
        blatt()(Besitzer);
}

void setzeDruckblatt(Druckblatt Blatt)
{
    blatt() = std::move(Blatt);
}

bool druckblattVorhanden()
{
    return bool(blatt());
}
