#pragma once

// Every area's registrations; the entries are generated in one place after all of them.
#include "core/interface/exports/AddressExports.hpp"
#include "core/interface/exports/ConnectionExports.hpp"
#include "core/interface/exports/FrameExports.hpp"
#include "core/interface/exports/HistoryExports.hpp"
#include "core/interface/exports/ImportExports.hpp"
#include "core/interface/exports/MemoryExports.hpp"
#include "core/interface/exports/PageExports.hpp"
#include "core/interface/exports/PageRequestExports.hpp"
#include "core/interface/exports/SessionExports.hpp"
#include "core/interface/exports/SiteDataExports.hpp"
#include "core/interface/exports/TabExports.hpp"
