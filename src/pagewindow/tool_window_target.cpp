#include "pagewindow/tool_window_target.h"

#include "album/album_model.h"
#include "editing/tool_window.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/page_window.h"

namespace {

class Seitenfensterziel : public Werkzeugziel {
public:
    void SetzMousePointerAlle(int Zeiger) override { ::SetzMousePointerAlle(Zeiger); }
    void setzeEinfuegeModus(const QString &Art) override { EinfuegeModus = Art; }
    QObject *aktivesSeitenfenster() override { return qobject_cast<frmNotePad *>(hauptfenster().aktivesKind()); }
    void zeichneSeitenNeu() override
    {
        // The pages of the album's page list that have a window; the template windows keep
        // their picture until they are rebuilt themselves.
        for (int i = 1; i <= Album.Seitenanzahl && Album.Seiten.contains(i); ++i) {
            const int slot = Album.Seiten[i].Fensterindex;
            if (slot == 0)
                continue;
            if (frmNotePad *w = SeitenfensterVon(slot)) {
                w->LeereBackPic();
                w->NeuZeichnen();
            }
        }
    }
};

} // namespace

void installiereWerkzeugziel()
{
    static Seitenfensterziel ziel;
    setzeWerkzeugziel(&ziel);
}
