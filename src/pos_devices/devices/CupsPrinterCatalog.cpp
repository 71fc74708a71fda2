/*
 * Both methods ask CUPS for its destinations anew on each call, so a queue added meanwhile appears
 * in the next answer. The list lives in a Destinations object, which frees it on every return
 * path.
 */
#include "pos_devices/devices/CupsPrinterCatalog.h"

#include <cups/cups.h>

namespace {

struct Destinations {
    cups_dest_t* list = nullptr;
    int count = 0;
    Destinations() { count = cupsGetDests2(CUPS_HTTP_DEFAULT, &list); }
    ~Destinations() { cupsFreeDests(count, list); }
    Destinations(const Destinations&) = delete;
    Destinations& operator=(const Destinations&) = delete;
};

}  // namespace

QStringList CupsPrinterCatalog::installedPrinters() const {
    const Destinations dests;
    QStringList names;
    for (int i = 0; i < dests.count; ++i) {
        const cups_dest_t& d = dests.list[i];
        if (!d.instance)  // an instance is a set of options on a queue, not a printer
            names << QString::fromUtf8(d.name);
    }
    return names;
}

// The default queue wins wherever it stands in the list. Without one the first queue is taken, and
// with no queues the result is empty.
QString CupsPrinterCatalog::currentPrinterName() const {
    const Destinations dests;
    QString first;
    for (int i = 0; i < dests.count; ++i) {
        const cups_dest_t& d = dests.list[i];
        if (d.instance)
            continue;
        const QString name = QString::fromUtf8(d.name);
        if (first.isEmpty())
            first = name;
        if (d.is_default && !name.trimmed().isEmpty())
            return name;
    }
    return first;
}
