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
// The deflated `bytes` inflated, or an error past `most` bytes (a deflate
// bomb in a link). The input goes in small pieces, read out between them:
// a piece inflates to at most about a thousand times its size.
async function Inflated(bytes, most) {
  const { readable, writable } = new DecompressionStream('deflate-raw');
  const writer = writable.getWriter();
  const reader = readable.getReader();
  const writing = (async () => {
    for (let at = 0; at < bytes.length; at += 256) await writer.write(bytes.subarray(at, at + 256));
    await writer.close();
  })();
  writing.catch(() => { /* the reading fails too */ });
  const parts = [];
  let length = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      length += value.length;
      if (length > most) throw new Error('too long');
      parts.push(value);
    }
  } catch (error) {
    reader.cancel().catch(() => {});
    throw error;
  }
  const out = new Uint8Array(length);
  let at = 0;
  for (const part of parts) { out.set(part, at); at += part.length; }
  return out;
}
async function ShareLink() {
  // The counts typed into the memory table are taken in, as leaving it does.
  Core.MemoryExit();
  RefreshMemory();
  const bytes = Core.ProgramBytes();
  let program = 'p=' + Base64Url(bytes);
  if (typeof CompressionStream === 'function') {
    const deflated = await Piped(bytes, new CompressionStream('deflate-raw'));
    if (deflated.length < bytes.length) program = 'zp=' + Base64Url(deflated);
  }
  const holes = [];
  for (let h = 1; h <= Screen.lastHole; ++h) if (Core.Count(h) !== 0) holes.push(h + ':' + Core.Count(h));
  return location.href.replace(/#.*$/, '') + '#' + program + (holes.length ? '&m=' + holes.join(',') : '');
}
async function Share() {
  const link = await ShareLink();
  history.replaceState(null, '', link);
  let copied = false;
  try {
    await navigator.clipboard.writeText(link);
    copied = true;
  } catch { /* no clipboard here (plain http) or no permission: the address bar holds the link */ }
  await ShowBox({ caption: ApplicationTitle(), text: ScreenTextWith(copied ? 'PageLinkCopied' : 'PageLinkNotCopied', link),
    buttons: [['OK', 'ok']], cancel: 'ok' });
}
// Opens the program of a link as a changed program of no file.
async function OpenLink(fragment) {
  const params = new URLSearchParams(fragment);
  let bytes, counts = [];
  try {
    if (params.has('zp'))
      bytes = await Inflated(FromBase64Url(params.get('zp')), Core.LargestProgramBytes());
    else if (params.has('p')) bytes = FromBase64Url(params.get('p'));
    else throw new Error('no program');
    for (const pair of (params.get('m') || '').split(',').filter((p) => p)) {
      const m = /^(\d{1,3}):(\d{1,10})$/.exec(pair);
      if (!m || +m[1] < 1 || +m[1] > Screen.lastHole || +m[2] > Screen.mostStones) throw new Error('bad hole');
      counts.push([+m[1], +m[2]]);
    }
  } catch {
    Core.New();
    Refresh();
    ErrorReport(ScreenText('PageLinkUnreadable'));
    return;
  }
  const path = ModulePath('New.sek');
  Core.WriteFile(path, bytes);
  try { Core.OpenShared(path); } finally { Core.Forget(path); }
  for (const [h, v] of counts) Core.SetCount(h, v);
  Refresh();
}
// A link opened in this tab while the page is open: the save question first.
On(window, 'hashchange', async () => {
  if (location.hash.length <= 1 || !(await ConfirmDiscard())) return;
  await OpenLink(location.hash.slice(1));
});
