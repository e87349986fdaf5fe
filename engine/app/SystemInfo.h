// Processor counts and the system queries run once at start-up.
#pragma once

#include <cstdint>

namespace velmara {

// The processor count found by initSystemInfo: physical cores, else
// logical processors.
extern uint32_t g_processorCount;

uint32_t getLogicalProcessorCount();
// 0 when the system cannot tell.
uint32_t getPhysicalCoreCount();
uint32_t getProcessorCount();

// Detects the processor features and stores them with the processor count.
void initSystemInfo();
// Reads the OS version (opening the library table), then initSystemInfo.
void initSystem();
// Frees the libraries of the library table.
void shutdownSystem();

} // namespace velmara
