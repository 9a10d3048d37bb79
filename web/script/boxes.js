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
