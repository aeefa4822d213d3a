#pragma once
// The open and save dialogs: one runner over QFileDialog that the common dialogs and
// cFileDlg share, and cFileDlg, the small dialog class of the tools.

#include "base/dialog_filter.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

// Dialog flags as the program keeps them (the classic open/save flag bits).
namespace ofn {
inline constexpr qint32 ReadOnly = 0x1;
inline constexpr qint32 OverwritePrompt = 0x2;
inline constexpr qint32 HideReadOnly = 0x4;
inline constexpr qint32 EnableHook = 0x20;
inline constexpr qint32 EnableTemplate = 0x40;
inline constexpr qint32 AllowMultiSelect = 0x200;
inline constexpr qint32 FileMustExist = 0x1000;
} // namespace ofn

struct FileDialogRequest {
    bool save = false;
    QWidget *owner = nullptr;
    QString title;
    QString startFolder; // a folder, or a file whose folder is meant
    QString fileName;    // the proposed name (may carry a folder)
    QString defaultSuffix; // added to a name typed without extension
    QList<DialogFilterEntry> filter;
    int filterIndex = 0; // from 1; 0 or beyond the list: the first entry
    qint32 flags = 0;    // ofn bits: FileMustExist, AllowMultiSelect, OverwritePrompt
};

struct FileDialogResult {
    bool chosen = false;
    QStringList files; // absolute paths
    int filterIndex = 0; // the entry in use when the dialog closed (from 1); 0 without a list
};

// Shows an open or save dialog modally. QFileDialog shows its own dialog where the
// application asks for no native ones (Qt::AA_DontUseNativeDialogs).
FileDialogResult runFileDialog(const FileDialogRequest &request);

// The file dialog object of the tools: set its properties, call one of the two dialogs,
// read the results from the properties. A new object starts in the user's documents folder.
class cFileDlg {
public:
    cFileDlg();

    bool FileMustExist = true;
    bool MultiSelect = false;
    bool ReadOnly = false; // in and out: the read-only mark of an open dialog
    bool HideReadOnly = true;
    QString Filter;        // description and pattern alternately, separated by "|" or ":"
    qint32 FilterIndex = 0; // from 1; after a choice the entry that was chosen
    QString InitDirectory;
    QString DlgTitle = QStringLiteral("MirvoMirvo");
    QString DefaultExt;
    qint32 Flags = 0; // further ofn flags; after a dialog the flags it was shown with
    bool OverwritePrompt = true;
    QPointer<QWidget> OwnerhWnd; // null: no owner

    // Open dialog. FileName goes in as the proposed name and comes back as the chosen path,
    // FileTitle as the chosen name without folder. True when the user chose a file; then
    // FilterIndex is the entry chosen, Filter that entry alone (so the next dialog of this
    // object offers only it), and InitDirectory the chosen path. On a cancel FileName,
    // FileTitle and Filter are emptied, Flags and FilterIndex set to 0.
    bool VBGetOpenFileName(QString &FileName, QString &FileTitle);
    // The same with the save dialog (asks before overwriting while OverwritePrompt is set).
    bool VBGetSaveFileName(QString &FileName, QString &FileTitle);

private:
    bool zeige(bool speichern, qint32 flags, QString &FileName, QString &FileTitle);
};
