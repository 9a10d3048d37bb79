const page = {
  ConsoleState(ready) {
    buttons.s.disabled = !!ready;
    buttons.t.disabled = buttons.r.disabled = buttons.p.disabled = !ready;
  },
  OperandMessage() {
    ShowBox({ caption: ApplicationTitle, text: '不適切なオペランド', buttons: [['OK', 'ok']], cancel: 'ok' });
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
  Title(text) { $('PanelProgramTop').textContent = text; },
  ProgramCleared() {
    RefreshProgram();
    current.program = [1, 1];
    progressFocus = null;
    if (ColumnOf(document.activeElement) === 'program') programCells[1][1].focus();
  },
  ErrorReport(text) { ErrorReport(text); },
};


// What the page's tests and its benchmark may use of its insides.
const testHook = {
  ready: false,
  RunDepth: () => Core.RunDepth(),
  ShiftJis,
  ColumnOf,
  // A run of the steps-each text with its slices back to back, never
  // handing the browser its turn: the module's own speed.
  RunBackToBack(stepsEach) {
    if (Core.StartRun(stepsEach) !== null) while (Core.ResumeRun()) { /* the next slice */ }
  },
};
window.sekiranTest = testHook;

Core.Load(page).then(async () => {
  Core.Start();
  numbersShown = false;
  Refresh();
  $('ButtonClose').focus();
  if (location.hash.length > 1) await OpenLink(location.hash.slice(1));
  testHook.ready = true;
  document.body.dataset.ready = 'true';
});
