#pragma once
// The pass's name table: in the stream every parameter, buffer and keyword name of the pass's
// programs is a small integer of "m_NameIndices"; in memory the records hold the names and each
// sub-program its keyword set.
struct SerializedPass;

// After a read: fills each record's name from the table and the keyword sets from
// "m_KeywordIndices". Indices the table lacks leave names empty and add no keyword.
void ResolvePassNames(SerializedPass& pass);

// Before a write: rebuilds the table from the names in memory (indices 0, 1, 2 ... in order of
// first appearance) and every record's index, and the keyword indices from the keyword sets.
void BuildPassNameIndices(SerializedPass& pass);
