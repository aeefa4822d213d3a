#pragma once
// Row-parallel work for the picture effects whose result is a pure function of pixels that no
// other row writes: the rows are shared out over several threads, and the result is the same
// byte for byte as when one thread does them all in order.

#include <QtGlobal>

#include <functional>

namespace picpar {

// Threads a picture operation may use (at least 1).
int threadCount();
// The processors this process may run on (a process pinned to some cores gains nothing from more
// threads than those), else those the machine has; at least 1. Work that decodes one picture a
// thread (the thumbnails, the HTML export's pictures) runs as many threads.
int processorsOfProcess();
// The working memory a path counts for each picture it decodes at once (the decoding helper's
// share and the program's copy of a photograph's pixels).
inline constexpr qint64 kBytesPerDecode = qint64(64) << 20;
// How many pictures a path decodes at once (the thumbnails, the HTML export, the picture index,
// the batch): one for each processor this process may run on, no more than the processor time
// its control group's quota gives (rounded up), nor than the memory left to it (its group's and
// the machine's) holds at `bytesEach` a picture; at least 1.
int decodersAtOnce(qint64 bytesEach = kBytesPerDecode);
// Lowers the calling thread to the priority that decoding in the background runs at (the
// thumbnails), so that the window thread wins the processor while every core decodes. The
// helpers such a thread decodes with keep that priority.
void lowerThreadPriority();
// 0 restores the default (as many as the machine has); 1 keeps all work on the calling thread.
void setThreadCount(int count);

// Keeps the picture operations of the calling thread on that thread while it lives (a batch
// that already works on several pictures at once gains nothing from splitting each one).
class OneThreadHere
{
public:
    OneThreadHere();
    ~OneThreadHere();
    OneThreadHere(const OneThreadHere &) = delete;
    OneThreadHere &operator=(const OneThreadHere &) = delete;

private:
    int m_before;
};

// Calls rowFn(r) once for every r in [begin, end). Several rows may run at the same time, so
// rowFn may write only what belongs to row r and may read only what no row writes. The work goes
// in bands of rows; after each band the calling thread calls rowDone(r) for every row of the
// band in ascending order (progress display). pixelsPerRow sizes the bands; small pictures stay
// on the calling thread. A caller that serves its windows while it waits for a helper
// (helperprocess::serveWhileWaiting) serves them while it waits for the other threads too, and
// where it gives its wait up, their waits for helpers end as well.
void forEachRow(int begin, int end, qint64 pixelsPerRow, const std::function<void(int)> &rowFn,
                const std::function<void(int)> &rowDone = {});

} // namespace picpar
