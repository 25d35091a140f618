#pragma once

// The client's wiring as the design gives it: every connection between windows and
// controllers, page side (made by the main window) and controller side (made by the
// composition root), with its kind and, for a row that needs more than its two ends, the
// class it needs. A class joins kBuiltClasses when it is built; its rows are then expected.

#include <QString>
#include <QStringList>
#include <QVector>

#include "Wiring/WireTable.h"

struct ExpectedRow {
    const char* sSignal;
    const char* sSlot;
    WireKind kind;
    const char* sNeeds;  // a further class the row needs, or nullptr
};

QVector<ExpectedRow> pageSideRows();
QVector<ExpectedRow> controllerSideRows();
// The classes of the client that exist now.
QStringList builtClasses();
// Whether every class the row names (its two ends and what it needs) is built.
bool isBuilt(const ExpectedRow& row);
