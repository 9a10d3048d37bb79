const buttons = { s: $('ButtonStandBy'), t: $('ButtonTrace'), r: $('ButtonRun'), p: $('ButtonPause') };

function RefreshConsole() {
  if (numbersShown) {
    $('EditGyouNo').value = Core.GyouNoText();
    $('EditStep').value = Core.StepText();
  }
  // The execution line's mark is one element over the row numbers, moved
  // without laying the table out again.
  const line = Core.GyouNo();
  const head = programRowHeads[line];
  execMark.hidden = !numbersShown || !head;
  if (head) {
    execMark.style.transform = `translateY(${RowTop(line)}px)`;
    execMark.dataset.row = line;
  }
}

function StartLine() {
  const n = parseInt($('SpinEditStart').value, 10);
  const line = Number.isNaN(n) ? 1 : Math.min(Screen.lastLine, Math.max(1, n));
  $('SpinEditStart').value = line;
  return line;
}
On($('SpinEditStart'), 'change', StartLine);
const commands = {
  Prepare() {
    Core.Prepare(StartLine());
    numbersShown = true;
    RefreshConsole();
  },
  OneLine() {
    Core.OneLine();
    SettleProgress();
    RefreshConsole();
    RefreshMemory();
  },
  Run() {
    const shown = Core.StartRun($('EditJikkou').value);
    if (shown === null) return;
    $('EditJikkou').value = shown;
    ResumeSlice();
    SettleProgress();
    RefreshConsole();
    RefreshMemory();
    ScheduleRun();
  },
  Pause() { Core.Pause(); },
};
On(buttons.s, 'click', () => commands.Prepare());
On(buttons.t, 'click', () => commands.OneLine());
On(buttons.r, 'click', () => commands.Run());
On(buttons.p, 'click', () => commands.Pause());
