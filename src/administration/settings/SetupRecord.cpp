/*
 * Fills a record with the declared starting values and compares two records by name, which is how
 * changed settings are found.
 */
#include "administration/settings/SetupRecord.h"

#include "administration/settings/SetupGroups.h"

SetupRecord SetupRecord::defaults() {
    SetupRecord r;
    for (const Setups::Group& g : Setups::Setup_Groups()) {
        for (const Setups::Setting& s : g.settings)
            r.set(s.name, s.def);
    }
    return r;
}

// The first loop finds changed values and names missing from `other`, unless this record holds an
// invalid value there; the second adds names only `other` has, so no name appears twice.
QStringList SetupRecord::differences(const SetupRecord& other) const {
    QStringList names;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        if (other.m_values.value(it.key()) != it.value())
            names << it.key();
    }
    for (auto it = other.m_values.cbegin(); it != other.m_values.cend(); ++it) {
        if (!m_values.contains(it.key()))
            names << it.key();
    }
    return names;
}
