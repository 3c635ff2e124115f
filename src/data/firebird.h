#pragma once

// A thin RAII layer over Firebird's own C++ interface, one idea per header.
#include "data/decimal.h"
#include "data/fbattachment.h"
#include "data/fbcursor.h"
#include "data/fberror.h"
#include "data/fbparametercolumn.h"
#include "data/fbstatement.h"
#include "data/fbtransaction.h"
