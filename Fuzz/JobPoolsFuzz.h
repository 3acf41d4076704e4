#pragma once
// Fills the job pools before the first input. Each worker keeps up to 64 of the pooled job entries
// it ran before handing a batch back, so until every worker holds that many the scheduling thread
// allocates new ones, and each input ends having allocated more than it freed: the fuzzer's leak
// check then runs the input again and scans the heap. Thousands of empty jobs bring every worker
// there at once.
void FillJobPoolsForFuzzing();
