// The plug-in's exports declared from the export table, extern "C", visible and with the host's
// calling convention. The files that define them include this, so a definition whose parameters
// differ from its table entry does not compile.
#pragma once

#include <cstdint>

#include "plugin/export_abi.h"
#include "plugin/plugin_export_table.h"

#define TAOKE_DECLARE_EXPORT(name, Result, parameters, ...) TAOKE_EXPORT Result TAOKE_CALL name parameters;
TAOKE_PLUGIN_EXPORTS(TAOKE_DECLARE_EXPORT)
#undef TAOKE_DECLARE_EXPORT
