/*
 * Looks up bands by kind and objects by name with linear scans, where the first match in template
 * order wins.
 */
#include "core/report/ReportTemplate.h"

const ReportBand* ReportTemplate::band(BandKind kind) const {
    for (const ReportBand& b : bands) {
        if (b.kind == kind)
            return &b;
    }
    return nullptr;
}

ReportObject* ReportTemplate::findObject(const QString& name) {
    for (ReportBand& b : bands) {
        for (ReportObject& o : b.objects) {
            // Unnamed objects are skipped, so an empty `name` finds nothing.
            if (!o.name.isEmpty() && o.name.compare(name, Qt::CaseInsensitive) == 0)
                return &o;
        }
    }
    return nullptr;
}

const ReportObject* ReportTemplate::findObject(const QString& name) const {
    return const_cast<ReportTemplate*>(this)->findObject(name);
}
