#pragma once

// Every record and enumeration that crosses between the shell and the core.
#include "interface/types/AddressRecords.hpp"
#include "interface/types/ConnectionRecords.hpp"
#include "interface/types/HistoryRecords.hpp"
#include "interface/types/ImportRecords.hpp"
#include "interface/types/MemoryRecords.hpp"
#include "interface/types/PageRecords.hpp"
#include "interface/types/PageRequestRecords.hpp"
#include "interface/types/SessionRecords.hpp"
#include "interface/types/SiteDataRecords.hpp"
#include "interface/types/StoreRecords.hpp"
#include "interface/types/TabRecords.hpp"
