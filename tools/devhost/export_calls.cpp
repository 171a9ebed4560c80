/*
 * Builds a table of the plug-in's exports from the TAOKE_PLUGIN_EXPORTS macro and calls any of
 * them with a uniform argument vector. Each entry holds the export's name, one kind letter per
 * parameter taken from the C++ parameter types, the parameter names parsed from the stringized
 * parameter list, and an invoker. The invoker casts a raw address to the export's pointer type and
 * converts each argument to its parameter's type through Words. findExport looks an entry up by
 * name, and wordsByName builds a full argument vector from named values. callExport takes the
 * address from the loaded library and gives the result widened to 64 bits, or a text result's
 * length.
 */
#include "export_calls.h"

#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "parameter_names.h"
#include "plugin/export_types.h"

namespace taoke::devhost {
namespace {

template <class Parameter>
constexpr char kindOf() {
  // Decided at compile time; an export with any other parameter type stops the build at the
  // static_assert.
  if constexpr (std::is_same_v<Parameter, const char*>) return 's';
  else if constexpr (std::is_same_v<Parameter, std::int64_t>) return 'L';
  else {
    static_assert(std::is_same_v<Parameter, std::int32_t>, "an export's word is int32_t, int64_t or const char*");
    return 'i';
  }
}

template <class Parameter>
Parameter word(const ExportArgument& argument) {
  // A text hands over null, or a pointer into the argument's own string, which stays valid only
  // while the argument vector lives; numbers are narrowed to the parameter type by static_cast.
  if constexpr (std::is_same_v<Parameter, const char*>) {
    return argument.isNull ? nullptr : argument.text.c_str();
  } else {
    return static_cast<Parameter>(argument.number);
  }
}

// An export's signature as the table writes it (without the calling convention, which the pointer
// type of plugin/export_types.h carries).
template <class Signature>
struct Words;

template <class Result, class... Parameters>
struct Words<Result(Parameters...)> {
  // The pack expands in parameter order, so (int32_t, const char*) gives "is".
  static std::string kinds() { return std::string{kindOf<Parameters>()...}; }

  template <class Pointer>
  static std::int64_t call(Pointer function, const std::vector<ExportArgument>& arguments) {
    // Checked before indexing, so arguments[I] in callWith is never out of range.
    if (arguments.size() != sizeof...(Parameters)) {
      throw std::invalid_argument("an export called with " + std::to_string(arguments.size()) + " arguments for " +
                                  std::to_string(sizeof...(Parameters)) + " parameters");
    }
    return callWith(function, arguments, std::index_sequence_for<Parameters...>{});
  }

  template <class Pointer, std::size_t... I>
  static std::int64_t callWith(Pointer function, const std::vector<ExportArgument>& arguments,
                               std::index_sequence<I...>) {
    const Result result = function(word<Parameters>(arguments[I])...);
    if constexpr (std::is_pointer_v<Result>) {
      // Only the text's length is returned (0 for null); the text itself is dropped.
      return result ? static_cast<std::int64_t>(std::strlen(result)) : 0;
    } else {
      return result;
    }
  }
};

}  // namespace

const std::vector<ExportDescription>& pluginExports() {
#define TAOKE_DESCRIBE_EXPORT(name, Result, parameters, ...)                                                   \
  ExportDescription{#name, Words<Result parameters>::kinds(), parameterNames(#parameters),                       \
                    [](void* address, const std::vector<ExportArgument>& arguments) {                            \
                      return Words<Result parameters>::call(reinterpret_cast<exported::name>(address), arguments); \
                    }},
  // Built once on first use; the macro adds one entry per table row, and #parameters is the list
  // text that parameterNames splits.
  static const std::vector<ExportDescription> exports = {TAOKE_PLUGIN_EXPORTS(TAOKE_DESCRIBE_EXPORT)};
#undef TAOKE_DESCRIBE_EXPORT
  return exports;
}

const ExportDescription* findExport(std::string_view name) {
  for (const ExportDescription& description : pluginExports()) {
    // Linear search; the first equal name wins, and nullptr means no such export.
    if (name == description.name) return &description;
  }
  return nullptr;
}

std::vector<ExportArgument> wordsByName(const ExportDescription& description,
                                        std::initializer_list<std::pair<std::string_view, ExportArgument>> given) {
  std::vector<ExportArgument> words;
  // Defaults: number 0, and for every 's' parameter a null text, so unnamed texts reach the export
  // as null.
  for (const char kind : description.kinds) words.push_back(ExportArgument{0, "", kind == 's'});
  for (const auto& [name, argument] : given) {
    std::size_t index = 0;
    while (index < description.parameters.size() && description.parameters[index] != name) ++index;
    if (index == description.parameters.size()) {
      throw std::invalid_argument(std::string(description.name) + " has no word " + std::string(name));
    }
    words[index] = argument;
  }
  return words;
}

std::optional<std::int64_t> callExport(const PluginLibrary& plugin, const ExportDescription& description,
                                       const std::vector<ExportArgument>& arguments) {
  // A library without the export gives nullopt; the invalid_argument from a wrong count passes on
  // to the caller.
  void* address = plugin.find(description.name);
  if (address == nullptr) return std::nullopt;
  return description.invoke(address, arguments);
}

}  // namespace taoke::devhost
