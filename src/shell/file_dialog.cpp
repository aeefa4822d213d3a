/*
 * Shows Qt's file dialog behind an interface modelled on the classic one with its flag bits and
 * filter entries counted from 1. runFileDialog does the work from a request and returns a result
 * without keeping state. cFileDlg wraps it: its two public calls turn the object's switches into
 * flags, and zeige runs the dialog and writes the outcome back into the object's fields.
 */
#include "shell/file_dialog.h"

#include "base/shell_helpers.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

FileDialogResult runFileDialog(const FileDialogRequest &request)
{
    QFileDialog dlg(request.owner);
    dlg.setWindowTitle(!request.title.isEmpty() ? request.title
                       : request.save          ? QStringLiteral("Speichern unter")
                                               : QStringLiteral("Öffnen"));
    dlg.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (request.save)
        dlg.setFileMode(QFileDialog::AnyFile);
    else if (request.flags & ofn::AllowMultiSelect)
        dlg.setFileMode(QFileDialog::ExistingFiles);
    else if (request.flags & ofn::FileMustExist)
        dlg.setFileMode(QFileDialog::ExistingFile);
    else
        dlg.setFileMode(QFileDialog::AnyFile);
    // Qt asks before overwriting by default, so the question is switched off unless a save dialog
    // requests it.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !(request.save && (request.flags & ofn::OverwritePrompt)));
    dlg.setOption(QFileDialog::HideNameFilterDetails, true);

    QString folder = request.startFolder;
    if (!folder.isEmpty()) {
        // The start folder may be the path of a file, as cFileDlg leaves it after a choice; the
        // dialog then opens in that file's folder.
        const QFileInfo info(folder);
        if (info.exists() && !info.isDir())
            folder = info.absolutePath();
        dlg.setDirectory(folder);
    }
    QString suffix = request.defaultSuffix;
    while (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dlg.setDefaultSuffix(suffix);

    const QStringList filters = toQtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // With three filters, entry 3 selects filters[2], while 0 or 4 falls back to the first.
        const int index = request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex : 1;
        dlg.selectNameFilter(filters[index - 1]);
    }
    if (!request.fileName.isEmpty())
        dlg.selectFile(request.fileName);

    FileDialogResult result;
    if (dlg.exec() != QDialog::Accepted)
        return result;
    result.files = dlg.selectedFiles();
    result.chosen = !result.files.isEmpty();
    if (!filters.isEmpty())
        result.filterIndex = filterIndexOfQtFilter(request.filter, dlg.selectedNameFilter());
    return result;
}

cFileDlg::cFileDlg()
    : InitDirectory(HoleSpezialOrdner(spezialordner::Dokumente))
{
}

bool cFileDlg::VBGetOpenFileName(QString &FileName, QString &FileTitle)
{
    // The switches only add bits: one already set in Flags stays set even when its switch is
    // false.
    qint32 flags = Flags & ~(ofn::EnableHook | ofn::EnableTemplate);
    if (FileMustExist)
        flags |= ofn::FileMustExist;
    if (MultiSelect)
        flags |= ofn::AllowMultiSelect;
    if (HideReadOnly)
        flags |= ofn::HideReadOnly;
    if (ReadOnly)
        flags |= ofn::ReadOnly;
    return zeige(false, flags, FileName, FileTitle);
}

bool cFileDlg::VBGetSaveFileName(QString &FileName, QString &FileTitle)
{
    qint32 flags = (Flags & ~(ofn::EnableHook | ofn::EnableTemplate)) | ofn::HideReadOnly;
    if (OverwritePrompt)
        flags |= ofn::OverwritePrompt;
    return zeige(true, flags, FileName, FileTitle);
}

bool cFileDlg::zeige(bool speichern, qint32 flags, QString &FileName, QString &FileTitle)
{
    FileDialogRequest req;
    req.save = speichern;
    req.owner = OwnerhWnd;
    req.title = DlgTitle;
    req.startFolder = InitDirectory;
    req.fileName = FileName;
    req.defaultSuffix = DefaultExt;
    req.filter = parseDialogFilter(Filter, QStringLiteral("|:"));
    req.filterIndex = FilterIndex;
    req.flags = flags;

    const FileDialogResult res = runFileDialog(req);
    // A cancel also clears the filter, flags and entry, so a caller using the object again must
    // set them first.
    if (!res.chosen) {
        FileName.clear();
        FileTitle.clear();
        Filter.clear();
        Flags = 0;
        FilterIndex = 0;
        return false;
    }
    if (res.files.size() == 1) {
        FileName = res.files.front();
        FileTitle = QFileInfo(FileName).fileName();
    } else {
        // Several files: like the classic dialog, the name field holds their folder.
        FileName = QFileInfo(res.files.front()).absolutePath();
        FileTitle.clear();
    }
    Flags = flags;
    FilterIndex = res.filterIndex;
    // Filter shrinks to the chosen entry alone, while FilterIndex keeps its position in the former
    // list.
    Filter = FilterIndex > 0 ? joinDialogFilterEntry(req.filter[FilterIndex - 1]) : QString();
    if (!speichern)
        ReadOnly = (flags & ofn::ReadOnly) != 0;
    // Holds the full path after a single choice; runFileDialog reduces it to the folder next time.
    InitDirectory = FileName;
    return true;
}
