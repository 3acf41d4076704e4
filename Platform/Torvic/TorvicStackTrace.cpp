// Managed stack traces: glibc backtrace for the return addresses, libdw for the function that
// holds each one (its symbol's start) and for its source line. A libdw session is not
// thread-safe, so one session serves the process under a mutex; it is made on first use.
#include "Platform/Torvic/TorvicInternal.h"

#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
struct CodeEntry
{
    const TorvicMethod* method;
    // A call wrapper (the invoker or the direct-call thunk) rather than the method's own body.
    bool wrapper;
};

// One address range of a compile unit's code, as the unit's own DW_AT_ranges give it.
struct UnitRange
{
    Dwarf_Addr begin;
    Dwarf_Addr end;
    Dwarf_Off unit;
};

// What one return address resolved to; symbol and line lookups are slow (libdw searches the
// symbol table), while traces keep meeting the same call sites.
struct ResolvedAddress
{
    // Null: the address lies in no registered method.
    const CodeEntry* entry;
    uint32_t offset;
    const char* file;
    int line;
};

struct StackTraceState
{
    std::mutex mutex;
    std::unordered_map<uintptr_t, CodeEntry> entries;
    // Code never moves or goes away, and the session and its line records live for the process;
    // a registration empties it.
    std::unordered_map<uintptr_t, ResolvedAddress> resolved;
    Dwfl* session = nullptr;
    bool sessionTried = false;
    // Per module, sorted by begin; made on the first lookup that needs it.
    std::unordered_map<Dwfl_Module*, std::vector<UnitRange>> unitRanges;
};

StackTraceState& State()
{
    static StackTraceState* state = new StackTraceState();
    return *state;
}

void AddEntry(StackTraceState& state, const void* address, const TorvicMethod* method, bool wrapper)
{
    if (address != nullptr)
        state.entries.emplace(reinterpret_cast<uintptr_t>(address), CodeEntry{method, wrapper});
}

Dwfl* Session(StackTraceState& state)
{
    if (state.sessionTried)
        return state.session;
    state.sessionTried = true;
    static const Dwfl_Callbacks callbacks = {dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr, nullptr};
    Dwfl* session = dwfl_begin(&callbacks);
    if (session == nullptr)
        return nullptr;
    dwfl_report_begin(session);
    const bool reported = dwfl_linux_proc_report(session, getpid()) == 0;
    if (dwfl_report_end(session, nullptr, nullptr) != 0 || !reported)
    {
        dwfl_end(session);
        return nullptr;
    }
    state.session = session;
    return session;
}

const std::vector<UnitRange>& UnitRanges(StackTraceState& state, Dwfl_Module* module)
{
    const auto found = state.unitRanges.find(module);
    if (found != state.unitRanges.end())
        return found->second;
    std::vector<UnitRange>& ranges = state.unitRanges[module];
    Dwarf_Addr bias = 0;
    for (Dwarf_Die* unit = dwfl_module_nextcu(module, nullptr, &bias); unit != nullptr;
         unit = dwfl_module_nextcu(module, unit, &bias))
    {
        Dwarf_Addr base = 0;
        Dwarf_Addr begin = 0;
        Dwarf_Addr end = 0;
        for (ptrdiff_t next = dwarf_ranges(unit, 0, &base, &begin, &end); next > 0;
             next = dwarf_ranges(unit, next, &base, &begin, &end))
        {
            // Code of a discarded duplicate keeps its range at address 0.
            if (begin != 0 && begin < end)
                ranges.push_back(UnitRange{begin, end, dwarf_dieoffset(unit)});
        }
    }
    std::sort(ranges.begin(), ranges.end(), [](const UnitRange& a, const UnitRange& b) { return a.begin < b.begin; });
    return ranges;
}

// The source line of a code address. libdw finds the compile unit through .debug_aranges, which
// clang writes for only part of a unit's code, and by default not at all; the units' own ranges,
// which every compiler writes, find it when that fails.
bool SourceLine(StackTraceState& state, Dwfl_Module* module, Dwarf_Addr address, const char*& file, int& line)
{
    if (Dwfl_Line* found = dwfl_module_getsrc(module, address))
    {
        file = dwfl_lineinfo(found, nullptr, &line, nullptr, nullptr, nullptr);
        if (file != nullptr)
            return true;
    }
    Dwarf_Addr bias = 0;
    Dwarf* dwarf = dwfl_module_getdwarf(module, &bias);
    if (dwarf == nullptr)
        return false;
    const Dwarf_Addr target = address - bias;
    const std::vector<UnitRange>& ranges = UnitRanges(state, module);
    auto range = std::upper_bound(ranges.begin(), ranges.end(), target,
                                  [](Dwarf_Addr value, const UnitRange& r) { return value < r.begin; });
    if (range == ranges.begin() || target >= (--range)->end)
        return false;
    Dwarf_Die unit;
    if (dwarf_offdie(dwarf, range->unit, &unit) == nullptr)
        return false;
    Dwarf_Line* found = dwarf_getsrc_die(&unit, target);
    if (found == nullptr || dwarf_lineno(found, &line) != 0)
        return false;
    file = dwarf_linesrc(found, nullptr, nullptr);
    return file != nullptr;
}

// Under the state's mutex.
const ResolvedAddress& Resolve(StackTraceState& state, Dwfl* session, uintptr_t returnAddress)
{
    const auto [it, added] = state.resolved.try_emplace(returnAddress, ResolvedAddress{nullptr, 0, nullptr, 0});
    ResolvedAddress& resolved = it->second;
    if (!added)
        return resolved;
    // A return address points after the call; the call itself is one byte earlier.
    const Dwarf_Addr address = returnAddress - 1;
    Dwfl_Module* module = dwfl_addrmodule(session, address);
    if (module == nullptr)
        return resolved;
    GElf_Off offset = 0;
    GElf_Sym symbol;
    if (dwfl_module_addrinfo(module, address, &offset, &symbol, nullptr, nullptr, nullptr) == nullptr)
        return resolved;
    const auto found = state.entries.find(static_cast<uintptr_t>(address - offset));
    if (found == state.entries.end())
        return resolved;
    resolved.entry = &found->second;
    resolved.offset = static_cast<uint32_t>(offset);
    const char* file = nullptr;
    int line = 0;
    if (SourceLine(state, module, address, file, line))
    {
        resolved.file = file;
        resolved.line = line;
    }
    return resolved;
}

const char* SimpleTypeName(const TorvicType* type)
{
    const TorvicClass* klass = type != nullptr ? torvic_class_from_type(type) : nullptr;
    return klass != nullptr ? klass->name : "";
}
} // namespace

void TorvicRegisterCompiledMethod(const TorvicMethod* method)
{
    StackTraceState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    AddEntry(state, method->compiledBody, method, false);
    AddEntry(state, method->directCall, method, true);
    AddEntry(state, reinterpret_cast<const void*>(method->invoker), method, true);
    // An address that found no method may belong to this one now.
    state.resolved.clear();
}

int32_t torvic_stack_capture(void** addresses, int32_t capacity)
{
    if (addresses == nullptr || capacity <= 0)
        return 0;
    return backtrace(addresses, capacity);
}

int32_t torvic_stack_resolve(void* const* addresses, int32_t count, TorvicStackFrame* frames, int32_t capacity)
{
    StackTraceState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    Dwfl* session = Session(state);
    if (session == nullptr || frames == nullptr)
        return 0;
    int32_t written = 0;
    bool previousWasBody = false;
    for (int32_t i = 0; i < count && written < capacity; ++i)
    {
        const ResolvedAddress& resolved = Resolve(state, session, reinterpret_cast<uintptr_t>(addresses[i]));
        if (resolved.entry == nullptr)
            continue;
        const CodeEntry& entry = *resolved.entry;
        // The wrapper that called a method's own body (through native helpers of its own) adds
        // no frame.
        if (entry.wrapper && previousWasBody && written > 0 && frames[written - 1].method == entry.method)
        {
            previousWasBody = false;
            continue;
        }
        TorvicStackFrame& frame = frames[written++];
        frame.method = entry.method;
        frame.nativeOffset = resolved.offset;
        frame.file = resolved.file;
        frame.line = resolved.line;
        previousWasBody = !entry.wrapper;
    }
    return written;
}

TorvicString* torvic_stack_trace_text(const TorvicStackFrame* frames, int32_t count)
{
    std::string text;
    for (int32_t i = 0; i < count; ++i)
    {
        const TorvicStackFrame& frame = frames[i];
        const TorvicClass* klass = frame.method->klass;
        if (i != 0)
            text += '\n';
        text += "  at ";
        if (klass->namespaze != nullptr && klass->namespaze[0] != '\0')
            text += std::string(klass->namespaze) + ".";
        text += std::string(klass->name) + ":" + frame.method->name + "(";
        for (size_t p = 0; p < frame.method->parameters.size(); ++p)
        {
            if (p != 0)
                text += ", ";
            text += SimpleTypeName(frame.method->parameters[p]);
        }
        text += ')';
        if (frame.file != nullptr)
        {
            char offset[24];
            std::snprintf(offset, sizeof(offset), " [0x%05" PRIx32 "]", frame.nativeOffset);
            text += std::string(offset) + " in " + frame.file + ":" + std::to_string(frame.line);
        }
    }
    return torvic_string_new_utf8(text.data(), text.size());
}
