const $ = (id) => document.getElementById(id);
const programGrid = $('StringGridProgram');
const memoryGrid = $('StringGridMemory');
const fields = ['', 'Operation', 'Operand', 'Comment'];
const programCells = [];  // [line][column] inputs, columns 1..3
const memoryCells = [];   // [hole] inputs
const programRowHeads = [];
let numbersShown = false;  // the console fields keep their design text until the first Prepare

function BuildGrid(grid, headers, widths, rows, onCell) {
  const table = document.createElement('table');
  table.setAttribute('role', 'grid');
  const label = ScreenText(grid.dataset.name);
  table.setAttribute('aria-label', label);
  const colgroup = document.createElement('colgroup');
  for (const w of widths) { const c = document.createElement('col'); c.style.width = w + 'px'; colgroup.append(c); }
  table.append(colgroup);
  const thead = document.createElement('thead');
  const head = document.createElement('tr');
  head.setAttribute('role', 'row');
  head.setAttribute('aria-rowindex', '1');
  headers.forEach((h, i) => {
    const th = document.createElement('th');
    th.setAttribute('role', 'columnheader');
    th.id = grid.id + 'Header' + i;
    th.textContent = h;
    head.append(th);
  });
  thead.append(head);
  table.append(thead);
  const tbody = document.createElement('tbody');
  for (let r = 1; r <= rows; ++r) {
    const tr = document.createElement('tr');
    tr.setAttribute('role', 'row');
    tr.setAttribute('aria-rowindex', String(r + 1));
    const th = document.createElement('th');
    th.setAttribute('role', 'rowheader');
    th.id = grid.id + 'Row' + r;
    th.textContent = Core.RowNumber(r);
    tr.append(th);
    for (let c = 1; c < headers.length; ++c) {
      const td = document.createElement('td');
      td.setAttribute('role', 'gridcell');
      const input = document.createElement('input');
      input.dataset.row = r;
      input.dataset.col = c;
      input.spellcheck = false;
      input.autocomplete = 'off';
      // The window's name for the cell: the grid's, the row's and the column's caption.
      input.setAttribute('aria-label', ScreenTextWith('CellName', label, r, headers[c].trim()));
      td.append(input);
      tr.append(td);
      onCell(r, c, input, th);
    }
    tbody.append(tr);
  }
  table.append(tbody);
  grid.append(table);
}

// Once the module has loaded: the grids' texts and sizes are the window's.
function BuildGrids() {
  const program = ['ProgramHeaderRow', 'ProgramHeaderOperation', 'ProgramHeaderOperand', 'ProgramHeaderComment'];
  BuildGrid(programGrid, program.map(ScreenText), Screen.programWidths, Screen.lastLine, (r, c, input, th) => {
    (programCells[r] ??= [])[c] = input;
    programRowHeads[r] = th;
  });
  BuildGrid(memoryGrid, ['MemoryHeaderHole', 'MemoryHeaderCount'].map(ScreenText), Screen.memoryWidths,
    Screen.lastHole, (r, c, input) => { memoryCells[r] = input; });
  programGrid.append(execMark);
  MeasureRows();
  new ResizeObserver(MeasureRows).observe(programGrid);
}

const execMark = document.createElement('div');
execMark.id = 'ExecMark';
execMark.hidden = true;
execMark.setAttribute('aria-hidden', 'true');
execMark.textContent = '▶';


let progressFocus = null;
function FocusProgressCell(cell) {
  progressFocus = null;
  ScrollToRow(+cell.dataset.row);
  if (boxes.length === 0 && document.activeElement !== cell) cell.focus({ preventScroll: true });
}
// At the end of an event: the cell that the progress display moved to.
function SettleProgress() { if (progressFocus) FocusProgressCell(progressFocus); }
// The program table's rows are all of one height: where a row stands is
// worked out, so that a step with the progress display on lays nothing out.
const rowGeometry = { first: 0, pitch: 24, view: 0 };
function MeasureRows() {
  rowGeometry.first = programRowHeads[1].offsetTop;
  rowGeometry.pitch = programRowHeads[2].offsetTop - rowGeometry.first;
  rowGeometry.view = programGrid.clientHeight;
}
function RowTop(line) { return rowGeometry.first + (line - 1) * rowGeometry.pitch; }
// Scrolls the program table so that the row is in view below the header.
function ScrollToRow(line) {
  const top = RowTop(line), bottom = top + rowGeometry.pitch;
  if (top - rowGeometry.first < programGrid.scrollTop) programGrid.scrollTop = top - rowGeometry.first;
  else if (bottom > programGrid.scrollTop + rowGeometry.view) programGrid.scrollTop = bottom - rowGeometry.view;
}
// What each memory cell shows: a count, or null while it holds typed text.
const shownCounts = [];
function RefreshMemory() {
  for (let h = 1; h <= Screen.lastHole; ++h) {
    const count = Core.CellTyped(h) ? null : Core.Count(h);
    if (count !== null && count === shownCounts[h]) continue;
    shownCounts[h] = count;
    const text = Core.CellText(h);
    if (memoryCells[h].value !== text) memoryCells[h].value = text;
  }
}
function RefreshProgram() {
  for (let r = 1; r <= Screen.lastLine; ++r)
    for (let c = 1; c <= 3; ++c) {
      const text = Core.Text(r, c);
      if (programCells[r][c].value !== text) programCells[r][c].value = text;
    }
}
function Refresh() { RefreshConsole(); RefreshMemory(); RefreshProgram(); }

const current = { program: [1, 1], memory: 1 };
let memoryHasFocus = false;
function ColumnOf(element) {
  if (!element || !element.closest) return null;
  if (element.closest('#StringGridProgram')) return 'program';
  if (element.closest('#StringGridMemory')) return 'memory';
  if (element.closest('#PanelMain')) return 'console';
  return null;  // menus and boxes move no focus between controls
}
On(document, 'focusin', (e) => {
  const column = ColumnOf(e.target);
  if (column === null) return;
  if (column === 'memory' && !memoryHasFocus) {
    memoryHasFocus = true;
    Core.MemoryEnter();
  } else if (column !== 'memory' && memoryHasFocus) {
    memoryHasFocus = false;
    Core.MemoryExit();
    RefreshMemory();
  }
  if (column === 'program') current.program = [+e.target.dataset.row, +e.target.dataset.col];
  if (column === 'memory') current.memory = +e.target.dataset.row;
});

const typedKeys = new Set(['Backspace', 'Tab', 'Enter', 'Escape']);
const Kept = (field, text, room) => Core.Kept(field, text, room);
// Every change of a cell's text, however it came (keys, an input method,
// voice, a paste or a drop), marks the program changed and stops the console.
// Only what came in passes the cell's rule, as in the window: the text
// around it stays as the cell showed it (`held`; a byte read from a file that
// is no Shift-JIS shows as U+FFFD and stays).
function StoreProgramCell(input, held) {
  Core.ProgramKeyPress();
  const r = +input.dataset.row, c = +input.dataset.col;
  const now = input.value;
  let start = 0, end = 0;
  while (start < held.length && start < now.length && held[start] === now[start]) ++start;
  while (end < held.length - start && end < now.length - start &&
    held[held.length - 1 - end] === now[now.length - 1 - end]) ++end;
  const head = now.slice(0, start), tail = now.slice(now.length - end);
  const inserted = Kept(c, now.slice(start, now.length - end), Core.FieldRoomOf(r, c) - ShiftJis.Encode(head + tail).length);
  const kept = head + inserted + tail;
  if (kept !== now) {
    input.value = kept;
    input.setSelectionRange(head.length + inserted.length, head.length + inserted.length);
  }
  Core.SetText(r, c, kept);
}
On(programGrid, 'keydown', (e) => {
  if (!e.target.dataset.row || e.altKey) return;
  if ((e.key.length === 1 || typedKeys.has(e.key)) && !e.isComposing) Core.ProgramKeyPress();
});
On(programGrid, 'compositionend', () => Core.ProgramKeyPress());
// What the cell showed before the change an input event reports.
let shownBeforeInput = null;
On(programGrid, 'beforeinput', (e) => {
  shownBeforeInput = e.target.dataset.row ? { input: e.target, text: e.target.value } : null;
});
On(programGrid, 'input', (e) => {
  const input = e.target;
  if (!input.dataset.row) return;
  const before = shownBeforeInput?.input === input ? shownBeforeInput.text : Core.Text(+input.dataset.row, +input.dataset.col);
  shownBeforeInput = null;
  StoreProgramCell(input, before);
});
On(programGrid, 'paste', (e) => {
  const input = e.target;
  if (!input.dataset.row) return;
  e.preventDefault();
  const r = +input.dataset.row, c = +input.dataset.col;
  const held = input.value;
  const before = input.value.slice(0, input.selectionStart), after = input.value.slice(input.selectionEnd);
  const room = Core.FieldRoomOf(r, c) - ShiftJis.Encode(before + after).length;
  const pasted = Kept(c, e.clipboardData.getData('text/plain'), Math.max(0, room));
  input.value = before + pasted + after;
  input.setSelectionRange(before.length + pasted.length, before.length + pasted.length);
  StoreProgramCell(input, held);
});

// Tab, Shift+Tab and the arrow keys move between the cells of a grid.
function GridKeys(grid, columns, cellAt) {
  On(grid, 'keydown', (e) => {
    const input = e.target;
    if (!input.dataset.row || e.altKey || e.ctrlKey) return;
    const last = grid === programGrid ? Screen.lastLine : Screen.lastHole;
    let r = +input.dataset.row, c = +input.dataset.col;
    const atStart = input.selectionStart === 0 && input.selectionEnd === 0;
    const atEnd = input.selectionStart === input.value.length;
    if (e.key === 'Tab') {
      if (e.shiftKey) { if (--c < 1) { c = columns; if (--r < 1) r = last; } }
      else if (++c > columns) { c = 1; if (++r > last) r = 1; }
    } else if (e.key === 'ArrowDown') { if (r < last) ++r; }
    else if (e.key === 'ArrowUp') { if (r > 1) --r; }
    else if (e.key === 'ArrowLeft' && atStart && c > 1) --c;
    else if (e.key === 'ArrowRight' && atEnd && c < columns) ++c;
    else if (e.key === 'PageDown') r = Math.min(last, r + 10);
    else if (e.key === 'PageUp') r = Math.max(1, r - 10);
    else if (e.key === 'Enter' || e.key === 'Escape') { e.preventDefault(); return; }
    else return;
    e.preventDefault();
    const next = cellAt(r, c);
    next.focus();
    if (grid === memoryGrid) next.select();
    else if (e.key === 'ArrowLeft') next.setSelectionRange(next.value.length, next.value.length);
    else next.setSelectionRange(0, 0);
  });
}
GridKeys(programGrid, 3, (r, c) => programCells[r][c]);
GridKeys(memoryGrid, 1, (r) => memoryCells[r]);

// A cell whose text does not fit shows it whole as a tooltip.
for (const grid of [programGrid, memoryGrid])
  On(grid, 'mouseover', (e) => {
    const input = e.target;
    if (input.dataset && input.dataset.row) input.title = input.scrollWidth > input.clientWidth ? input.value : '';
  });


On(memoryGrid, 'input', (e) => {
  const input = e.target;
  if (!input.dataset.row) return;
  Core.SetCellText(+input.dataset.row, input.value);
  shownCounts[+input.dataset.row] = null;  // it shows the typed text until the hole's count is written back
});
// A click selects the cell's whole text, so typing replaces it.
On(memoryGrid, 'mouseup', (e) => { if (e.target.dataset.row) e.target.select(); });
On(memoryGrid, 'focusin', (e) => { if (e.target.dataset.row) e.target.select(); });
