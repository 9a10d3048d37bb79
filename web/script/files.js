const canPick = typeof window.showOpenFilePicker === 'function' && typeof window.showSaveFilePicker === 'function';
// The pickers' file type, named as the window's dialogs name it (without the pattern, which `accept` gives).
function PickerTypes(filter) {
  return [{ description: ScreenText(filter).replace(/\s*\([^)]*\)$/, ''), accept: { 'text/plain': ['.sek'] } }];
}
// The module's file for each of the user's: where it came from.
const handles = new Map();
let fileCount = 0;
// A fresh file of the module's own for the user's file named `name`.
function ModulePath(name) {
  const folder = '/files/' + ++fileCount;
  Core.MakeFolder(folder);
  return folder + '/' + (name.replace(/[\/\0]/g, '_') || 'New.sek');
}
function BaseName(path) { return path.slice(path.lastIndexOf('/') + 1); }
function CurrentFile() { return Core.FileName(); }

// The save question before the program is given up: true when nothing
// changed is left unsaved.
async function ConfirmDiscard() {
  if (!Core.Modified()) return true;
  const answer = await AskSave();
  if (answer === 'yes') await Save();
  else if (answer === 'no') Core.SetModified(false);
  return !Core.Modified();
}

async function New() {
  if (!(await ConfirmDiscard())) return;
  Core.New();
  Refresh();
}

// Opens the user's file: `name` and its bytes (and its handle, where there is one).
async function OpenBytes(name, bytes, handle) {
  if (!(await ConfirmDiscard())) return;
  const path = ModulePath(name);
  Core.WriteFile(path, bytes);
  if (handle) handles.set(path, handle);
  try { Core.Open(path); } finally { Core.Forget(path); }
  Refresh();
}

async function Open() {
  if (canPick) {
    let handle;
    try { [handle] = await window.showOpenFilePicker({ types: PickerTypes('OpenFilterProgram') }); } catch { return; }
    const file = await handle.getFile();
    await OpenBytes(file.name, new Uint8Array(await file.arrayBuffer()), handle);
    return;
  }
  const input = $('OpenInput');
  input.value = '';
  input.onchange = Guard(async () => {
    const file = input.files[0];
    if (file) await OpenBytes(file.name, new Uint8Array(await file.arrayBuffer()));
  });
  input.click();
}

// Copies the module's file the document has just written to the user's.
async function WriteOut(path) {
  let bytes;
  try { bytes = Core.ReadFile(path); } finally { Core.Forget(path); }
  const handle = handles.get(path);
  if (handle) {
    try {
      if (handle.requestPermission && (await handle.requestPermission({ mode: 'readwrite' })) !== 'granted')
        throw new Error(ScreenText('PageFileAccessDenied'));
      const writable = await handle.createWritable();
      await writable.write(bytes);
      await writable.close();
      return true;
    } catch (error) {
      Core.SetModified(true);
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
  const result = Core.Save();
  if (result === 'written') await WriteOut(CurrentFile());
  else if (result === 'name wanted') await SaveAs();
  else if (result === 'failed') Core.Forget(CurrentFile());
}

async function SaveAs() {
  const suggested = BaseName(CurrentFile());
  let name, handle;
  if (canPick) {
    try { handle = await window.showSaveFilePicker({ suggestedName: suggested, types: PickerTypes('SaveFilterProgram') }); } catch { return; }
    name = handle.name;
  } else {
    name = suggested;
  }
  const path = ModulePath(name);
  if (handle) handles.set(path, handle);
  if (Core.SaveAs(path)) await WriteOut(path);
  else Core.Forget(path);
}

// A program dropped onto the page opens.
On(document, 'dragover', (e) => { e.preventDefault(); document.body.classList.add('dragging'); });
On(document, 'dragleave', () => document.body.classList.remove('dragging'));
On(document, 'drop', async (e) => {
  e.preventDefault();
  document.body.classList.remove('dragging');
  const file = e.dataTransfer.files[0];
  if (file) await OpenBytes(file.name, new Uint8Array(await file.arrayBuffer()));
});

// The window's close: the save question, then the program is emptied. A
// page cannot close the browser's tab unless a script opened it.
async function Close() {
  if (!(await ConfirmDiscard())) return;
  Core.New();
  Refresh();
  window.close();
}
On($('ButtonClose'), 'click', Close);
window.addEventListener('beforeunload', (e) => {
  let modified = false;
  try { modified = Core.loaded && Core.Modified(); } catch { modified = true; }  // a module that failed may hold work
  if (modified) { e.preventDefault(); e.returnValue = ''; }
});
