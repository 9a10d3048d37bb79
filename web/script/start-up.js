const page = {
  ConsoleState(ready) {
    buttons.s.disabled = !!ready;
    buttons.t.disabled = buttons.r.disabled = buttons.p.disabled = !ready;
  },
  OperandMessage() {
    ShowBox({ caption: ApplicationTitle(), text: ScreenText('OperandMessage'), buttons: [['OK', 'ok']], cancel: 'ok' });
  },
  ShowProgress() {
    RefreshConsole();
    const cell = programCells[Core.GyouNo()]?.[1];
    if (cell) {
      current.program = [Core.GyouNo(), 1];
      // The focus comes into the program table at once (leaving the memory
      // table commits it); from cell to cell it moves when the browser next
      // paints, which it does only after the step's event anyway.
      if (ColumnOf(document.activeElement) === 'program') progressFocus = cell;
      else FocusProgressCell(cell);
    }
    RefreshMemory();
  },
  Title(text) {
    ShowPanelCaption($('PanelProgramTop'), text);
    // A screen reader hears the file's name with the table and with each of its cells.
    programGrid.querySelector('table')?.setAttribute('aria-label', text);
    for (const cell of programGrid.querySelectorAll('input')) cell.setAttribute('aria-description', text);
  },
  ProgramCleared() {
    RefreshProgram();
    current.program = [1, 1];
    progressFocus = null;
    if (ColumnOf(document.activeElement) === 'program') programCells[1][1].focus();
  },
  ErrorReport(text) { ErrorReport(text); },
};
// The core calls these inside its own calls: what one throws is reported
// here, so that nothing unwinds through the module.
for (const [name, f] of Object.entries(page))
  page[name] = (...args) => {
    try { return f(...args); } catch (error) { ReportError(error); }
  };

// A module that does not load (a blocked file, WebAssembly refused) leaves
// every control disabled and says so; until it has started the page takes
// no input (the body is inert).
function LoadFailed(error) {
  for (const control of document.querySelectorAll('button, input')) control.disabled = true;
  const message = document.createElement('div');
  message.id = 'LoadError';
  message.setAttribute('role', 'alert');
  message.textContent = '計算器の本体（core.js）を読み込めませんでした。このページは使えません。' +
    `（${String(error?.message || error)}）`;
  document.body.prepend(message);
  document.body.inert = false;
  testHook.failed = true;
}


// What the page's tests and its benchmark may use of its insides.
const testHook = {
  ready: false,
  RunDepth: () => Core.RunDepth(),
  Steps: () => Core.Step(),
  ShiftJis,
  ColumnOf,
  CellBytes: (line, field) => Core.TextBytes(line, field),
  // A cell holding bytes as a file gave them, shown at once.
  SetCellBytes(line, field, bytes) {
    Core.SetTextBytes(line, field, Uint8Array.from(bytes));
    RefreshProgram();
  },
  // The files the module holds (none once a file is read or written).
  ModuleFiles: () => Core.Files('/files'),
  // A run of the steps-each text with its slices back to back, never
  // handing the browser its turn: the module's own speed.
  RunBackToBack(stepsEach) {
    if (Core.StartRun(stepsEach) === null) return;
    do ResumeSlice(); while (runPending);
  },
};
window.sekiranTest = testHook;

Core.Load(page).then(async () => {
  document.body.inert = false;
  ApplyScreen();
  Core.Start();
  numbersShown = false;
  Refresh();
  $('ButtonClose').focus();
  if (location.hash.length > 1) await OpenLink(location.hash.slice(1));
  testHook.ready = true;
  document.body.dataset.ready = 'true';
}, LoadFailed).catch(ReportError);
