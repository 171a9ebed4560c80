// Group join requests (_eventRequest_AddGroup): accepted automatically when the operator allows it
// (the settings window is open and 选择框_自动同意入群 is on) and the request is of type 1 or 2;
// otherwise left to the operator.
#pragma once

#include <cstdint>
#include <string>

namespace taoke {

// Receives whether the operator accepts requests automatically, then the event's words in order
// (texts as the plug-in's copies); returns 0 in every case.
int groupJoinRequestHandler(bool acceptAutomatically, std::int64_t robot, std::int32_t requestType,
                            std::int32_t word4, std::int32_t word5, std::int64_t group, std::int64_t qq,
                            std::string& text1, std::string& text2, std::string& request);

}  // namespace taoke
