// Whether a shown grid's columns show their titles and cells whole, measured
// in the grid's own fonts.
#pragma once

#include <QStringList>

class DataGrid;

namespace gridcheck {

// The shown columns too narrow for their title (the lower row of a
// two-level title, with room for a sort marker beside it) or for a cell of
// the rows read, as "field: needs N, has M". Empty when all fit.
QStringList cutColumns(DataGrid *g);

} // namespace gridcheck
