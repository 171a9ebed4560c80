// The type of each export as a caller holds it, one per entry of the export table: a pointer with
// the host's calling convention, named after the export (taoke::exported::_eventGroupMsg). The
// development host, the tests and the robot host bind the plug-in's exports with these.
#pragma once

#include <cstdint>

#include "plugin/export_abi.h"
#include "plugin/plugin_export_table.h"

namespace taoke::exported {

#define TAOKE_EXPORT_TYPE(name, Result, parameters, ...) using name = Result(TAOKE_CALL*) parameters;
TAOKE_PLUGIN_EXPORTS(TAOKE_EXPORT_TYPE)
#undef TAOKE_EXPORT_TYPE

}  // namespace taoke::exported
