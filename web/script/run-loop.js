// A run goes on in slices: the core hands it back at a yield once a few
// milliseconds have passed, and it is resumed after the browser's turn.
const channel = new MessageChannel();
let runScheduled = false;
let runPending = false;
// The changed texts are shown at most every 250 ms, and when the run ends:
// a page whose texts did not change is not painted again at the browser's
// turn, and painting the tables' cells costs more than the steps between.
const RefreshMs = 250;
let lastRefresh = 0;
channel.port1.onmessage = Guard(() => {
  runScheduled = false;
  if (boxes.length) return;  // a modal box holds the run, as its own event loop would
  ResumeSlice();
  SettleProgress();
  const now = performance.now();
  if (!runPending || now - lastRefresh >= RefreshMs) {
    lastRefresh = now;
    RefreshConsole();
    RefreshMemory();
  }
  ScheduleRun();
});
// One slice of the innermost run: whether it or an outer one is left to
// resume is known also when the page's side threw during it.
function ResumeSlice() {
  let stop = 'failed';
  try { stop = Core.ResumeRun(); } finally { runPending = stop === 'slice' || Core.RunDepth() > 0; }
  return stop;
}
function ScheduleRun() {
  if (runPending && !runScheduled && boxes.length === 0) {
    runScheduled = true;
    channel.port2.postMessage(0);
  }
}
