// APIOptional: a record field that may hold no value (an attribute a setting may leave unset).
#pragma once

#include <optional>

template <typename T>
using APIOptional = std::optional<T>;
