/*
 * Accepts a group join request through the host only when automatic acceptance is on and the
 * request type is 1 or 2; any other request is left alone, and 0 is returned either way.
 */
#include "plugin/group_join_request_handler.h"

#include "plugin/host_api.h"

namespace taoke {

int groupJoinRequestHandler(bool acceptAutomatically, std::int64_t robot, std::int32_t requestType, std::int32_t,
                            std::int32_t, std::int64_t, std::int64_t, std::string&, std::string&,
                            std::string& request) {
  if (!acceptAutomatically) return 0;
  if (requestType != 1 && requestType != 2) return 0;
  hostApi().setGroupAddRequest(robot, request, 0, 0, "");
  return 0;
}

}  // namespace taoke
