#pragma once

// What a component includes: the display tree, the handles that hold its items and name its handlers,
// and the component base with the registry that binds components to symbols.
#include "platform/component.h"
#include "platform/display_tree.h"
#include "platform/handles.h"
