'use strict';
// The page of Sekiran: the window's controls in HTML over the core module.
// Texts cross into the core as Shift-JIS (CP932) bytes, converted here only.


const ShiftJis = (() => {
  const decoder = new TextDecoder('shift_jis');
  const encodeTable = new Map();
  // A code's character: one byte as its value, two as lead × 256 + trail.
  const decodeTable = new Map();
  // Every code CP932 has, in the order whose first code of a character is
  // the one the desktop's converter writes: the lowest, except that the
  // IBM extensions (0xFA..0xFC) win over their NEC-selected copies (0xED, 0xEE).
  // All codes are decoded in one call, each followed by an LF, which no
  // code holds: a code that is not CP932 decodes to U+FFFD (and its
  // trail byte, when that is ASCII).
  const codes = [];
  for (let b = 0; b < 0x80; ++b) if (b !== 0x0A) codes.push([b]);
  for (let b = 0xA1; b <= 0xDF; ++b) codes.push([b]);
  const leads = [];
  for (let l = 0x81; l <= 0x9F; ++l) leads.push(l);
  for (let l = 0xE0; l <= 0xFC; ++l) if (l !== 0xED && l !== 0xEE) leads.push(l);
  leads.push(0xED, 0xEE);
  for (const l of leads)
    for (let t = 0x40; t <= 0xFC; ++t) if (t !== 0x7F) codes.push([l, t]);
  const all = new Uint8Array(codes.reduce((n, c) => n + c.length + 1, 0));
  let at = 0;
  for (const code of codes) { all.set(code, at); at += code.length; all[at++] = 0x0A; }
  const texts = decoder.decode(all).split('\n');
  encodeTable.set('\n', [0x0A]);
  decodeTable.set(0x0A, '\n');
  codes.forEach((code, i) => {
    const text = texts[i];
    if (text.length === 0 || text.includes('\uFFFD') || [...text].length !== 1) return;
    if (code.length === 2 && text.codePointAt(0) < 0x80) return;
    decodeTable.set(code.length === 1 ? code[0] : (code[0] << 8) | code[1], text);
    if (!encodeTable.has(text)) encodeTable.set(text, code);
  });
  // Characters that the desktop's converter writes as a code that reads back
  // as another character: ¢ £ ¥ ¬ — ‖ ‾ − 〜.
  for (const [c, code] of [[0xA2, [0x81, 0x91]], [0xA3, [0x81, 0x92]], [0xA5, [0x5C]], [0xAC, [0x81, 0xCA]],
    [0x2014, [0x81, 0x5C]], [0x2016, [0x81, 0x61]], [0x203E, [0x7E]], [0x2212, [0x81, 0x7C]], [0x301C, [0x81, 0x60]]])
    encodeTable.set(String.fromCodePoint(c), code);
  return {
    // Bytes that are not Shift-JIS show as U+FFFD, one per byte.
    Decode(bytes) {
      let text = '';
      for (let i = 0; i < bytes.length;) {
        const pair = i + 1 < bytes.length && bytes[i] >= 0x81 ? decodeTable.get((bytes[i] << 8) | bytes[i + 1]) : undefined;
        if (pair !== undefined) {
          text += pair;
          i += 2;
        } else {
          text += decodeTable.get(bytes[i]) ?? '\uFFFD';
          i += 1;
        }
      }
      return text;
    },
    // A character CP932 lacks becomes '?'.
    Encode(text) {
      const out = [];
      for (const c of text) {
        const code = encodeTable.get(c);
        if (code) out.push(...code); else out.push(0x3F);
      }
      return new Uint8Array(out);
    },
    Has(c) { return encodeTable.has(c); },
    encodeTable,
  };
})();


let core = null;

// The bytes of the text the last core call returned at `pointer`.
function Returned(pointer) { return core.HEAPU8.slice(pointer, pointer + core._OutSize()); }
function ReturnedText(pointer) { return ShiftJis.Decode(Returned(pointer)); }
function Utf8Returned(pointer) { return new TextDecoder().decode(Returned(pointer)); }
// Calls `f` with `bytes` copied into the module's memory.
function WithBytes(bytes, f) {
  const p = core._malloc(bytes.length + 1);
  core.HEAPU8.set(bytes, p);
  core.HEAPU8[p + bytes.length] = 0;
  try { return f(p, bytes.length); } finally { core._free(p); }
}
function WithPath(path, f) { return WithBytes(new TextEncoder().encode(path), (p) => f(p)); }


const $ = (id) => document.getElementById(id);
const programGrid = $('StringGridProgram');
const memoryGrid = $('StringGridMemory');
const fields = ['', 'Operation', 'Operand', 'Comment'];
const programCells = [];  // [line][column] inputs, columns 1..3
const memoryCells = [];   // [hole] inputs
const programRowHeads = [];
let numbersShown = false;  // the console fields keep their design text until the first Prepare

function Pad(n, width) { return String(n).padStart(width, ' '); }

function BuildGrid(grid, headers, widths, rows, onCell) {
  const table = document.createElement('table');
  table.setAttribute('role', 'grid');
  table.setAttribute('aria-label', grid.dataset.label);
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
    th.textContent = Pad(r, 6);
    tr.append(th);
    for (let c = 1; c < headers.length; ++c) {
      const td = document.createElement('td');
      td.setAttribute('role', 'gridcell');
      const input = document.createElement('input');
      input.dataset.row = r;
      input.dataset.col = c;
      input.spellcheck = false;
      input.autocomplete = 'off';
      input.setAttribute('aria-labelledby', `${th.id} ${grid.id}Header${c}`);
      td.append(input);
      tr.append(td);
      onCell(r, c, input, th);
    }
    tbody.append(tr);
  }
  table.append(tbody);
  grid.append(table);
}

BuildGrid(programGrid, ['行番号', '　動作', '　対象', '　コメント'], [72, 96, 96, 192], 255, (r, c, input, th) => {
  (programCells[r] ??= [])[c] = input;
  programRowHeads[r] = th;
});
BuildGrid(memoryGrid, ['穴番号', '　石の数'], [72, 128], 255, (r, c, input) => { memoryCells[r] = input; });

const execMark = document.createElement('div');
execMark.id = 'ExecMark';
execMark.hidden = true;
execMark.setAttribute('aria-hidden', 'true');
execMark.textContent = '▶';
programGrid.append(execMark);

const buttons = { s: $('ButtonStandBy'), t: $('ButtonTrace'), r: $('ButtonRun'), p: $('ButtonPause') };


const boxes = [];
// Shows a modal box; resolves with the value of the button chosen (Esc and
// closing give `cancel`).
function ShowBox({ caption, text, icon = '', buttons: choices, cancel }) {
  return new Promise((resolve) => {
    const host = $('Boxes');
    const previous = document.activeElement;
    const box = document.createElement('div');
    box.className = 'box';
    box.setAttribute('role', icon === '?' ? 'alertdialog' : 'dialog');
    box.setAttribute('aria-modal', 'true');
    const h = document.createElement('h2');
    h.textContent = caption;
    h.id = 'BoxCaption' + boxes.length;
    box.setAttribute('aria-labelledby', h.id);
    const p = document.createElement('p');
    if (icon) {
      const i = document.createElement('span');
      i.className = 'icon';
      i.setAttribute('aria-hidden', 'true');
      i.textContent = icon === 'stop' ? '⛔' : '❓';
      p.append(i);
    }
    const t = document.createElement('span');
    t.textContent = text;
    t.className = 'text';
    p.append(t);
    box.setAttribute('aria-describedby', (t.id = 'BoxText' + boxes.length));
    const row = document.createElement('div');
    row.className = 'buttons';
    const close = (value) => {
      box.remove();
      boxes.splice(boxes.indexOf(box), 1);
      host.hidden = boxes.length === 0;
      if (previous && previous.focus && boxes.length === 0) previous.focus({ preventScroll: true });
      resolve(value);
      ScheduleRun();
    };
    for (const [label, value, key] of choices) {
      const b = document.createElement('button');
      b.innerHTML = label;
      b.dataset.key = key || '';
      b.addEventListener('click', () => close(value));
      row.append(b);
    }
    box.addEventListener('keydown', (e) => {
      e.stopPropagation();
      if (e.key === 'Escape') { e.preventDefault(); close(cancel); return; }
      if (e.key === 'Tab') {
        // The focus stays in the box.
        const list = [...row.children];
        const i = list.indexOf(document.activeElement);
        list[(i + (e.shiftKey ? list.length - 1 : 1)) % list.length].focus();
        e.preventDefault();
        return;
      }
      const match = [...row.children].find((b) => b.dataset.key && b.dataset.key === e.key.toLowerCase());
      if (match) { e.preventDefault(); match.click(); }
    });
    box.append(h, p, row);
    boxes.push(box);
    host.append(box);
    host.hidden = false;
    row.firstChild.focus();
  });
}
const ApplicationTitle = 'Sekiran';
function ErrorReport(text) {
  return ShowBox({ caption: ApplicationTitle, text, icon: 'stop', buttons: [['OK', 'ok']], cancel: 'ok' });
}
function AskSave() {
  return ShowBox({ caption: '確認', text: '現在のプログラムを保存しますか', icon: '?',
    buttons: [['はい(<u>Y</u>)', 'yes', 'y'], ['いいえ(<u>N</u>)', 'no', 'n'], ['キャンセル', 'cancel']], cancel: 'cancel' });
}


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
    const cell = programCells[core._GyouNo()]?.[1];
    if (cell) {
      current.program = [core._GyouNo(), 1];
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

let progressFocus = null;
function FocusProgressCell(cell) {
  progressFocus = null;
  ScrollToRow(+cell.dataset.row);
  if (boxes.length === 0 && document.activeElement !== cell) cell.focus({ preventScroll: true });
}
// At the end of an event: the cell that the progress display moved to.
function SettleProgress() { if (progressFocus) FocusProgressCell(progressFocus); }
function RefreshConsole() {
  if (numbersShown) {
    $('EditGyouNo').value = Utf8Returned(core._GyouNoText());
    $('EditStep').value = Utf8Returned(core._StepText());
  }
  // The execution line's mark is one element over the row numbers, moved
  // without laying the table out again.
  const line = core._GyouNo();
  const head = programRowHeads[line];
  execMark.hidden = !numbersShown || !head;
  if (head) {
    execMark.style.transform = `translateY(${RowTop(line)}px)`;
    execMark.dataset.row = line;
  }
}
// The program table's rows are all of one height: where a row stands is
// worked out, so that a step with the progress display on lays nothing out.
const rowGeometry = { first: 0, pitch: 24, view: 0 };
function MeasureRows() {
  rowGeometry.first = programRowHeads[1].offsetTop;
  rowGeometry.pitch = programRowHeads[2].offsetTop - rowGeometry.first;
  rowGeometry.view = programGrid.clientHeight;
}
new ResizeObserver(MeasureRows).observe(programGrid);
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
  for (let h = 1; h <= 255; ++h) {
    const count = core._CellTyped(h) ? null : core._Count(h);
    if (count !== null && count === shownCounts[h]) continue;
    shownCounts[h] = count;
    const text = ReturnedText(core._CellText(h));
    if (memoryCells[h].value !== text) memoryCells[h].value = text;
  }
}
function RefreshProgram() {
  for (let r = 1; r <= 255; ++r)
    for (let c = 1; c <= 3; ++c) {
      const text = ReturnedText(core._Text(r, c));
      if (programCells[r][c].value !== text) programCells[r][c].value = text;
    }
}
function Refresh() { RefreshConsole(); RefreshMemory(); RefreshProgram(); }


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
channel.port1.onmessage = () => {
  runScheduled = false;
  if (boxes.length) return;  // a modal box holds the run, as its own event loop would
  runPending = core._ResumeRun() !== 0;
  SettleProgress();
  const now = performance.now();
  if (!runPending || now - lastRefresh >= RefreshMs) {
    lastRefresh = now;
    RefreshConsole();
    RefreshMemory();
  }
  ScheduleRun();
};
function ScheduleRun() {
  if (runPending && !runScheduled && boxes.length === 0) {
    runScheduled = true;
    channel.port2.postMessage(0);
  }
}


const current = { program: [1, 1], memory: 1 };
let memoryHasFocus = false;
function ColumnOf(element) {
  if (!element || !element.closest) return null;
  if (element.closest('#StringGridProgram')) return 'program';
  if (element.closest('#StringGridMemory')) return 'memory';
  if (element.closest('#PanelMain')) return 'console';
  return null;  // menus and boxes move no focus between controls
}
document.addEventListener('focusin', (e) => {
  const column = ColumnOf(e.target);
  if (column === null) return;
  if (column === 'memory' && !memoryHasFocus) {
    memoryHasFocus = true;
    core._MemoryEnter();
  } else if (column !== 'memory' && memoryHasFocus) {
    memoryHasFocus = false;
    core._MemoryExit();
    RefreshMemory();
  }
  if (column === 'program') current.program = [+e.target.dataset.row, +e.target.dataset.col];
  if (column === 'memory') current.memory = +e.target.dataset.row;
});


const typedKeys = new Set(['Backspace', 'Tab', 'Enter', 'Escape']);
// What a cell of `field` keeps of `text`: its first line, without what the
// file cannot hold, in at most `room` bytes.
function Kept(field, text, room) {
  let kept = '';
  let bytes = 0;
  for (const c of text) {
    if (c === '\r' || c === '\n') break;
    if (!core._FieldHolds(field, c.codePointAt(0))) continue;
    bytes += ShiftJis.Encode(c).length;
    if (bytes > room) break;
    kept += c;
  }
  return kept;
}
function StoreProgramCell(input) {
  const r = +input.dataset.row, c = +input.dataset.col;
  const kept = Kept(c, input.value, core._FieldRoomOf(r, c));
  if (kept !== input.value) {
    const at = Math.min(input.selectionStart, kept.length);
    input.value = kept;
    input.setSelectionRange(at, at);
  }
  WithBytes(ShiftJis.Encode(kept), (p, n) => core._SetText(r, c, p, n));
}
programGrid.addEventListener('keydown', (e) => {
  if (!e.target.dataset.row || e.altKey) return;
  if ((e.key.length === 1 || typedKeys.has(e.key)) && !e.isComposing) core._ProgramKeyPress();
});
programGrid.addEventListener('compositionend', () => core._ProgramKeyPress());
programGrid.addEventListener('input', (e) => { if (e.target.dataset.row) StoreProgramCell(e.target); });
programGrid.addEventListener('paste', (e) => {
  const input = e.target;
  if (!input.dataset.row) return;
  e.preventDefault();
  const r = +input.dataset.row, c = +input.dataset.col;
  const before = input.value.slice(0, input.selectionStart), after = input.value.slice(input.selectionEnd);
  const room = core._FieldRoomOf(r, c) - ShiftJis.Encode(before + after).length;
  const pasted = Kept(c, e.clipboardData.getData('text/plain'), Math.max(0, room));
  input.value = before + pasted + after;
  input.setSelectionRange(before.length + pasted.length, before.length + pasted.length);
  StoreProgramCell(input);
});

// Tab, Shift+Tab and the arrow keys move between the cells of a grid.
function GridKeys(grid, columns, cellAt) {
  grid.addEventListener('keydown', (e) => {
    const input = e.target;
    if (!input.dataset.row || e.altKey || e.ctrlKey) return;
    let r = +input.dataset.row, c = +input.dataset.col;
    const atStart = input.selectionStart === 0 && input.selectionEnd === 0;
    const atEnd = input.selectionStart === input.value.length;
    if (e.key === 'Tab') {
      if (e.shiftKey) { if (--c < 1) { c = columns; if (--r < 1) r = 255; } }
      else if (++c > columns) { c = 1; if (++r > 255) r = 1; }
    } else if (e.key === 'ArrowDown') { if (r < 255) ++r; }
    else if (e.key === 'ArrowUp') { if (r > 1) --r; }
    else if (e.key === 'ArrowLeft' && atStart && c > 1) --c;
    else if (e.key === 'ArrowRight' && atEnd && c < columns) ++c;
    else if (e.key === 'PageDown') r = Math.min(255, r + 10);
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
  grid.addEventListener('mouseover', (e) => {
    const input = e.target;
    if (input.dataset && input.dataset.row) input.title = input.scrollWidth > input.clientWidth ? input.value : '';
  });


memoryGrid.addEventListener('input', (e) => {
  const input = e.target;
  if (!input.dataset.row) return;
  WithBytes(ShiftJis.Encode(input.value), (p, n) => core._SetCellText(+input.dataset.row, p, n));
});
// A click selects the cell's whole text, so typing replaces it.
memoryGrid.addEventListener('mouseup', (e) => { if (e.target.dataset.row) e.target.select(); });
memoryGrid.addEventListener('focusin', (e) => { if (e.target.dataset.row) e.target.select(); });


function StartLine() {
  const n = parseInt($('SpinEditStart').value, 10);
  const line = Number.isNaN(n) ? 1 : Math.min(255, Math.max(1, n));
  $('SpinEditStart').value = line;
  return line;
}
$('SpinEditStart').addEventListener('change', StartLine);
const commands = {
  Prepare() {
    core._Prepare(StartLine());
    numbersShown = true;
    RefreshConsole();
  },
  OneLine() {
    core._OneLine();
    SettleProgress();
    RefreshConsole();
    RefreshMemory();
  },
  Run() {
    const text = ShiftJis.Encode($('EditJikkou').value);
    const shown = WithBytes(text, (p, n) => core._StartRun(p, n));
    if (!shown) return;
    $('EditJikkou').value = Utf8Returned(shown);
    runPending = core._ResumeRun() !== 0;
    SettleProgress();
    RefreshConsole();
    RefreshMemory();
    ScheduleRun();
  },
  Pause() { core._Pause(); },
};
buttons.s.addEventListener('click', () => commands.Prepare());
buttons.t.addEventListener('click', () => commands.OneLine());
buttons.r.addEventListener('click', () => commands.Run());
buttons.p.addEventListener('click', () => commands.Pause());


const canPick = typeof window.showOpenFilePicker === 'function' && typeof window.showSaveFilePicker === 'function';
const pickerTypes = [{ description: 'sekiran ファイル', accept: { 'text/plain': ['.sek'] } }];
// The module's file for each of the user's: where it came from.
const handles = new Map();
let fileCount = 0;
// A fresh file of the module's own for the user's file named `name`.
function ModulePath(name) {
  const folder = '/files/' + ++fileCount;
  core.FS.mkdirTree(folder);
  return folder + '/' + (name.replace(/[\/\0]/g, '_') || 'New.sek');
}
function BaseName(path) { return path.slice(path.lastIndexOf('/') + 1); }
function CurrentFile() { return Utf8Returned(core._FileName()); }

// The save question before the program is given up: true when nothing
// changed is left unsaved.
async function ConfirmDiscard() {
  if (!core._Modified()) return true;
  const answer = await AskSave();
  if (answer === 'yes') await Save();
  else if (answer === 'no') core._SetModified(0);
  return !core._Modified();
}

async function New() {
  if (!(await ConfirmDiscard())) return;
  core._New();
  Refresh();
}

// Opens the user's file: `name` and its bytes (and its handle, where there is one).
async function OpenBytes(name, bytes, handle) {
  if (!(await ConfirmDiscard())) return;
  const path = ModulePath(name);
  core.FS.writeFile(path, bytes);
  if (handle) handles.set(path, handle);
  WithPath(path, (p) => core._Open(p));
  Refresh();
}

async function Open() {
  if (canPick) {
    let handle;
    try { [handle] = await window.showOpenFilePicker({ types: pickerTypes }); } catch { return; }
    const file = await handle.getFile();
    await OpenBytes(file.name, new Uint8Array(await file.arrayBuffer()), handle);
    return;
  }
  const input = $('OpenInput');
  input.value = '';
  input.onchange = async () => {
    const file = input.files[0];
    if (file) await OpenBytes(file.name, new Uint8Array(await file.arrayBuffer()));
  };
  input.click();
}

// Copies the module's file the document has just written to the user's.
async function WriteOut(path) {
  const bytes = core.FS.readFile(path);
  const handle = handles.get(path);
  if (handle) {
    try {
      if (handle.requestPermission && (await handle.requestPermission({ mode: 'readwrite' })) !== 'granted')
        throw new Error('ファイルへのアクセスが拒否されました');
      const writable = await handle.createWritable();
      await writable.write(bytes);
      await writable.close();
      return true;
    } catch (error) {
      core._SetModified(1);
      await ErrorReport(error.message || String(error));
      return false;
    }
  }
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = BaseName(path);
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  return true;
}

async function Save() {
  const result = core._Save();
  if (result === 1) await WriteOut(CurrentFile());
  else if (result === 2) await SaveAs();
}

async function SaveAs() {
  const suggested = BaseName(CurrentFile());
  let name, handle;
  if (canPick) {
    try { handle = await window.showSaveFilePicker({ suggestedName: suggested, types: pickerTypes }); } catch { return; }
    name = handle.name;
  } else {
    name = suggested;
  }
  const path = ModulePath(name);
  if (handle) handles.set(path, handle);
  if (WithPath(path, (p) => core._SaveAs(p))) await WriteOut(path);
}

// A program dropped onto the page opens.
document.addEventListener('dragover', (e) => { e.preventDefault(); document.body.classList.add('dragging'); });
document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
document.addEventListener('drop', async (e) => {
  e.preventDefault();
  document.body.classList.remove('dragging');
  const file = e.dataTransfer.files[0];
  if (file) await OpenBytes(file.name, new Uint8Array(await file.arrayBuffer()));
});


// The fragment: "p=" and the program's bytes, then "&m=" and the holes that
// are not empty as hole:count pairs; "z" before "p" when the bytes are
// deflated. Bytes are base64url. Nothing leaves the page.
function Base64Url(bytes) {
  let s = '';
  for (const b of bytes) s += String.fromCharCode(b);
  return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}
function FromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('bad');
  const s = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(s, (c) => c.charCodeAt(0));
}
async function Piped(bytes, stream) {
  const out = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(out).arrayBuffer());
}
async function ShareLink() {
  const bytes = Returned(core._ProgramBytes());
  let program = 'p=' + Base64Url(bytes);
  if (typeof CompressionStream === 'function') {
    const deflated = await Piped(bytes, new CompressionStream('deflate-raw'));
    if (deflated.length < bytes.length) program = 'zp=' + Base64Url(deflated);
  }
  const holes = [];
  for (let h = 1; h <= 255; ++h) if (core._Count(h) !== 0) holes.push(h + ':' + core._Count(h));
  return location.href.replace(/#.*$/, '') + '#' + program + (holes.length ? '&m=' + holes.join(',') : '');
}
async function Share() {
  const link = await ShareLink();
  history.replaceState(null, '', link);
  try { await navigator.clipboard.writeText(link); } catch { /* the address bar holds it too */ }
  await ShowBox({ caption: ApplicationTitle, text: 'このページのリンクにプログラムとメモリーを入れました（コピー済み）:\n' + link,
    buttons: [['OK', 'ok']], cancel: 'ok' });
}
// Opens the program of a link as a changed program of no file.
async function OpenLink(fragment) {
  const params = new URLSearchParams(fragment);
  let bytes, counts = [];
  try {
    if (params.has('zp')) bytes = await Piped(FromBase64Url(params.get('zp')), new DecompressionStream('deflate-raw'));
    else if (params.has('p')) bytes = FromBase64Url(params.get('p'));
    else throw new Error('no program');
    for (const pair of (params.get('m') || '').split(',').filter((p) => p)) {
      const m = /^(\d{1,3}):(\d{1,10})$/.exec(pair);
      if (!m || +m[1] < 1 || +m[1] > 255 || +m[2] > 4294967295) throw new Error('bad hole');
      counts.push([+m[1], +m[2]]);
    }
  } catch {
    core._New();
    Refresh();
    ErrorReport('リンクからプログラムを読めませんでした。空のプログラムで始めます。');
    return;
  }
  const path = ModulePath('New.sek');
  core.FS.writeFile(path, bytes);
  WithPath(path, (p) => core._OpenShared(p));
  for (const [h, v] of counts) core._SetCount(h, v);
  Refresh();
}


const menuCommands = {
  SubMenuNew: New, SubMenuOpen: Open, SubMenuSave: Save, SubMenuSaveAs: SaveAs, SubMenuShare: Share,
  SubMenuExit: Close,
  SubMenuInsert() { core._InsertLine(current.program[0]); RefreshProgram(); },
  SubMenuDelete() { core._DeleteLine(current.program[0]); RefreshProgram(); },
  SubMenuClear() { core._ClearMemory(); RefreshMemory(); },
  SubMenuShow() { SetShowProgress(true); },
  SubMenuHide() { SetShowProgress(false); },
};
function SetShowProgress(on) {
  $('SubMenuShow').setAttribute('aria-checked', String(on));
  $('SubMenuHide').setAttribute('aria-checked', String(!on));
  core._SetShowProgress(on ? 1 : 0);
}
const menuTitles = [...document.querySelectorAll('.menu-title')];
let menuReturn = null;  // the control the focus goes back to when the menu closes
function OpenMenu(title) {
  CloseMenus(false);
  if (!menuReturn) menuReturn = document.activeElement;
  title.setAttribute('aria-expanded', 'true');
  const menu = $(title.getAttribute('aria-controls'));
  menu.hidden = false;
  menu.querySelector('button').focus();
}
function CloseMenus(restore = true) {
  for (const t of menuTitles) {
    t.setAttribute('aria-expanded', 'false');
    $(t.getAttribute('aria-controls')).hidden = true;
  }
  if (restore && menuReturn) {
    const back = menuReturn;
    menuReturn = null;
    if (back.focus) back.focus({ preventScroll: true });
  }
}
for (const title of menuTitles) {
  title.addEventListener('mousedown', (e) => { e.preventDefault(); title.getAttribute('aria-expanded') === 'true' ? CloseMenus() : OpenMenu(title); });
  title.addEventListener('keydown', (e) => { if (e.key === 'Enter' || e.key === ' ' || e.key === 'ArrowDown') { e.preventDefault(); OpenMenu(title); } });
  const menu = $(title.getAttribute('aria-controls'));
  menu.addEventListener('keydown', (e) => {
    const items = [...menu.querySelectorAll('button')];
    const i = items.indexOf(document.activeElement);
    const t = menuTitles.indexOf(title);
    if (e.key === 'ArrowDown') items[(i + 1) % items.length].focus();
    else if (e.key === 'ArrowUp') items[(i + items.length - 1) % items.length].focus();
    else if (e.key === 'ArrowRight') OpenMenu(menuTitles[(t + 1) % menuTitles.length]);
    else if (e.key === 'ArrowLeft') OpenMenu(menuTitles[(t + menuTitles.length - 1) % menuTitles.length]);
    else if (e.key === 'Escape' || e.key === 'Tab') CloseMenus();
    else {
      const item = items.find((b) => b.dataset.key === e.key.toLowerCase());
      if (!item) return;
      item.click();
    }
    e.preventDefault();
    e.stopPropagation();
  });
  menu.addEventListener('mousedown', (e) => e.preventDefault());
  for (const item of menu.querySelectorAll('button'))
    item.addEventListener('click', () => {
      CloseMenus();
      Command(menuCommands[item.id]);
    });
}
document.addEventListener('mousedown', (e) => { if (!e.target.closest('#MainMenu')) CloseMenus(false); });

// Runs a command as one event: what it throws is shown, and the page goes on.
async function Command(f) {
  try { await f(); } catch (error) { await ErrorReport(String(error.message || error)); }
}

// F6 and Shift+F6 move between the columns; Alt with a letter presses a
// button without moving the focus, or opens a menu.
const columns = [
  () => programCells[current.program[0]][current.program[1]],
  () => memoryCells[current.memory],
  () => $('ButtonClose'),
];
document.addEventListener('keydown', (e) => {
  if (boxes.length) return;
  if (e.key === 'F6') {
    e.preventDefault();
    const now = ['program', 'memory', 'console'].indexOf(ColumnOf(document.activeElement));
    const next = columns[((now < 0 ? 2 : now) + (e.shiftKey ? 2 : 1)) % 3]();
    next.focus();
    if (ColumnOf(next) === 'memory') next.select();
    return;
  }
  if (e.altKey && !e.ctrlKey && e.key.length === 1) {
    const key = e.key.toLowerCase();
    const menu = menuTitles.find((t) => t.dataset.key === key);
    if (menu) { e.preventDefault(); OpenMenu(menu); return; }
    const button = buttons[key];
    if (button) {
      e.preventDefault();
      if (!button.disabled) button.click();
    }
  }
});

// Tab in the console goes through its controls in the window's order, then
// on to the memory table and the program table (whose Tab stays inside).
const consoleOrder = ['ButtonClose', 'SpinEditStart', 'EditGyouNo', 'EditStep', 'EditJikkou',
  'ButtonStandBy', 'ButtonTrace', 'ButtonRun', 'ButtonPause'].map($);
$('PanelMain').addEventListener('keydown', (e) => {
  if (e.key !== 'Tab' || e.altKey || e.ctrlKey) return;
  const enabled = consoleOrder.filter((c) => !c.disabled);
  const i = enabled.indexOf(document.activeElement);
  if (i < 0) return;
  e.preventDefault();
  const next = i + (e.shiftKey ? -1 : 1);
  if (next >= enabled.length) { memoryCells[current.memory].focus(); memoryCells[current.memory].select(); }
  else if (next < 0) programCells[current.program[0]][current.program[1]].focus();
  else enabled[next].focus();
});


// The window's close: the save question, then the program is emptied. A
// page cannot close the browser's tab unless a script opened it.
async function Close() {
  if (!(await ConfirmDiscard())) return;
  core._New();
  Refresh();
  window.close();
}
$('ButtonClose').addEventListener('click', () => Command(Close));
window.addEventListener('beforeunload', (e) => {
  if (core && core._Modified()) { e.preventDefault(); e.returnValue = ''; }
});


SekiranModule({ page }).then(async (module) => {
  core = module;
  core.page = page;
  core._Start();
  numbersShown = false;
  Refresh();
  $('ButtonClose').focus();
  if (location.hash.length > 1) await OpenLink(location.hash.slice(1));
  window.sekiranRunDepth = () => core._RunDepth();
  window.sekiranSteps = () => core._Step();
  window.sekiranShiftJis = ShiftJis;
  window.sekiranReady = true;
  document.body.dataset.ready = 'true';
});
