// The core module (core.js) behind one object: the only code that knows the
// module's exports, its memory and its result buffer. Program texts cross as
// Shift-JIS bytes, converted here; messages and file names come as UTF-8.
const Core = (() => {
  let module = null;
  const utf8 = new TextDecoder();
  const utf8Encoder = new TextEncoder();

  // The bytes of the text the last core call returned at `pointer`.
  function Returned(pointer) { return module.HEAPU8.slice(pointer, pointer + module._OutSize()); }
  function ReturnedText(pointer) { return ShiftJis.Decode(Returned(pointer)); }
  function Utf8Returned(pointer) { return utf8.decode(Returned(pointer)); }
  // Calls `f` with `bytes` copied into the module's memory.
  function WithBytes(bytes, f) {
    const p = module._malloc(bytes.length + 1);
    module.HEAPU8.set(bytes, p);
    module.HEAPU8[p + bytes.length] = 0;
    try { return f(p, bytes.length); } finally { module._free(p); }
  }
  function WithText(text, f) { return WithBytes(ShiftJis.Encode(text), f); }
  function WithPath(path, f) { return WithBytes(utf8Encoder.encode(path), (p) => f(p)); }
  const runStops = ['slice', 'ended', 'paused', 'failed', 'none'];
  const saveResults = ['nothing', 'written', 'name wanted', 'failed'];

  return {
    // Loads the module; `page` answers its calls into the page.
    async Load(page) {
      const loaded = await SekiranModule({ page });
      loaded.page = page;
      module = loaded;
    },
    get loaded() { return module !== null; },
    Start() { module._Start(); },

    // What the page shows as the window does: the screen's texts by id, the
    // grids' row numbers and column widths, the limits.
    Screen() {
      const texts = {};
      for (let i = 0; i < module._ScreenTextCount(); ++i)
        texts[Utf8Returned(module._ScreenTextName(i))] = Utf8Returned(module._ScreenTextOf(i));
      const widths = (grid) => Array.from({ length: module._ColumnCount(grid) }, (_, c) => module._ColumnWidth(grid, c));
      return {
        texts, programWidths: widths(0), memoryWidths: widths(1),
        lastLine: module._LastLine(), lastHole: module._LastHole(),
        defaultStepsEach: module._DefaultStepsEach(), mostStones: module._MostStones(),
        designText: Utf8Returned(module._DesignText()),
      };
    },
    RowNumber(row) { return Utf8Returned(module._RowNumber(row)); },

    // The program table.
    Text(line, field) { return ReturnedText(module._Text(line, field)); },
    TextBytes(line, field) { return Returned(module._Text(line, field)); },
    SetTextBytes(line, field, bytes) { WithBytes(bytes, (p, n) => module._SetText(line, field, p, n)); },
    SetText(line, field, text) { WithText(text, (p, n) => module._SetText(line, field, p, n)); },
    FieldRoomOf(line, field) { return module._FieldRoomOf(line, field); },
    // What a cell of `field` keeps of a typed or pasted `text` in `room`
    // bytes, as the window's cells keep it.
    Kept(field, text, room) {
      const characters = [...text];
      const given = [];
      for (const c of characters) {
        const bytes = ShiftJis.Has(c) ? ShiftJis.Encode(c) : [];
        given.push(bytes.length, ...bytes);
      }
      const kept = WithBytes(Uint8Array.from(given),
        (p, n) => Utf8Returned(module._KeptCharacters(field, Math.max(0, room), p, n)));
      let out = '';
      for (let i = 0; i < kept.length; ++i) if (kept[i] === '1') out += characters[i];
      return out;
    },
    ProgramKeyPress() { module._ProgramKeyPress(); },
    InsertLine(line) { module._InsertLine(line); },
    DeleteLine(line) { module._DeleteLine(line); },
    ProgramBytes() { return Returned(module._ProgramBytes()); },

    // The memory.
    CellText(hole) { return ReturnedText(module._CellText(hole)); },
    CellTyped(hole) { return module._CellTyped(hole) !== 0; },
    SetCellText(hole, text) { WithText(text, (p, n) => module._SetCellText(hole, p, n)); },
    Count(hole) { return module._Count(hole); },
    SetCount(hole, count) { module._SetCount(hole, count); },
    MemoryEnter() { module._MemoryEnter(); },
    MemoryExit() { module._MemoryExit(); },
    ClearMemory() { module._ClearMemory(); },

    // The console.
    GyouNo() { return module._GyouNo(); },
    Step() { return module._Step(); },
    GyouNoText() { return Utf8Returned(module._GyouNoText()); },
    StepText() { return Utf8Returned(module._StepText()); },
    Prepare(startLine) { module._Prepare(startLine); },
    OneLine() { module._OneLine(); },
    Pause() { module._Pause(); },
    SetShowProgress(on) { module._SetShowProgress(on ? 1 : 0); },
    RunDepth() { return module._RunDepth(); },
    // Starts a run of the steps-each field's text: the text the field then
    // shows, or null when the text is refused.
    StartRun(stepsEach) {
      const shown = WithText(stepsEach, (p, n) => module._StartRun(p, n));
      return shown ? Utf8Returned(shown) : null;
    },
    // Goes on with the innermost run; why it came back: 'slice' (resume it
    // after the browser's turn), 'ended', 'paused', 'failed' (reported) or
    // 'none'. An outer run may be left after any of them (RunDepth).
    ResumeRun() { return runStops[module._ResumeRun()]; },

    // The document, over the module's own files.
    Modified() { return module._Modified() !== 0; },
    SetModified(on) { module._SetModified(on ? 1 : 0); },
    FileName() { return Utf8Returned(module._FileName()); },
    New() { module._New(); },
    Open(path) { WithPath(path, (p) => module._Open(p)); },
    // 'written' (to the module's file), 'name wanted' (Save As), 'nothing'
    // (unchanged) or 'failed' (reported).
    Save() { return saveResults[module._Save()]; },
    SaveAs(path) { return WithPath(path, (p) => module._SaveAs(p)); },
    OpenShared(path) { WithPath(path, (p) => module._OpenShared(p)); },
    LargestProgramBytes() { return module._LargestProgramBytes(); },
    ReportText(message) { return WithPath(message, (p) => Utf8Returned(module._ReportText(p))); },
    MakeFolder(path) { module.FS.mkdirTree(path); },
    WriteFile(path, bytes) { module.FS.writeFile(path, bytes); },
    ReadFile(path) { return module.FS.readFile(path); },
    // Removes the files of the folder that holds `path` (a file of the
    // module's own, and what a save put beside it): the module keeps no
    // user's file once it is read or written.
    Forget(path) {
      const folder = path.slice(0, path.lastIndexOf('/'));
      for (const name of module.FS.readdir(folder))
        if (name !== '.' && name !== '..' && !module.FS.isDir(module.FS.stat(folder + '/' + name).mode))
          module.FS.unlink(folder + '/' + name);
    },
    // Every file below `folder`.
    Files(folder) {
      const found = [];
      const walk = (at) => {
        for (const name of module.FS.readdir(at)) {
          if (name === '.' || name === '..') continue;
          const path = at + '/' + name;
          if (module.FS.isDir(module.FS.stat(path).mode)) walk(path); else found.push(path);
        }
      };
      if (module.FS.analyzePath(folder).exists) walk(folder);
      return found;
    },
  };
})();
