import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { focusableIn, isTabKey, openModalLayer, openModalLayerCount } from './modalFocus';

// A page as the application draws it: a sidebar and a workspace whose content has buttons, and
// dialogs placed beside the content in the workspace.
function page() {
  document.body.innerHTML = `
    <div id="root">
      <div class="app-shell">
        <aside><button id="about">O aplikacji</button></aside>
        <div class="workspace">
          <div id="edit" class="backdrop">
            <div id="card" tabindex="-1">
              <input id="amount" />
              <details id="related"><summary id="summary">Powiązane</summary><input id="related-amount" /></details>
              <button id="hidden-icon" aria-hidden="true">x</button>
              <button id="disabled" disabled>x</button>
              <input id="hidden-field" type="hidden" />
              <button id="cancel">Anuluj</button>
              <button id="save">Zapisz</button>
            </div>
          </div>
          <div id="message" class="backdrop"><button id="msg-cancel">Anuluj</button><button id="msg-ok">OK</button></div>
          <main><button id="delete">Usuń wpis</button><div id="already" inert><button>x</button></div></main>
        </div>
      </div>
    </div>
    <div id="portal"></div>`;
  return (id: string) => document.getElementById(id) as HTMLElement;
}

function key(init: KeyboardEventInit) {
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  (document.activeElement ?? document.body).dispatchEvent(event);
  return event;
}

const inert = () => [...document.querySelectorAll('[inert]')].map((el) => el.id).sort();

// A closing is put right once the change that made it is over.
const changeOver = () => Promise.resolve();

let closers: (() => void)[] = [];
function open(container: HTMLElement, options?: Parameters<typeof openModalLayer>[1]) {
  const close = openModalLayer(container, options);
  closers.push(close);
  return close;
}

beforeEach(() => {
  closers = [];
});
afterEach(() => {
  for (const close of closers.reverse()) close();
  expect(openModalLayerCount()).toBe(0);
  document.body.innerHTML = '';
});

describe('isTabKey', () => {
  it.each([
    [{ key: 'Tab', code: 'Tab' }, true],
    // WebKitGTK's Shift+Tab (ISO_Left_Tab).
    [{ key: 'Unidentified', code: 'Tab' }, true],
    [{ key: 'Tab', code: '' }, true],
    [{ key: 'Enter', code: 'Enter' }, false],
    [{ key: 'Unidentified', code: 'KeyT' }, false],
  ])('%o → %s', (event, expected) => {
    expect(isTabKey(event)).toBe(expected);
  });
});

describe('focusableIn', () => {
  it('takes enabled, shown controls; a closed section offers only its summary', () => {
    const $ = page();
    expect(focusableIn($('card')).map((el) => el.id)).toEqual(['amount', 'summary', 'cancel', 'save']);
    ($('related') as HTMLDetailsElement).open = true;
    expect(focusableIn($('card')).map((el) => el.id)).toEqual(['amount', 'summary', 'related-amount', 'cancel', 'save']);
  });
});

describe('openModalLayer', () => {
  it('takes the focus, makes everything beside the dialog inert, and gives both back at closing', async () => {
    const $ = page();
    $('delete').focus();
    const close = open($('message'), { initialFocus: () => $('msg-cancel') });
    expect(document.activeElement).toBe($('msg-cancel'));
    // Siblings along the way up, never the dialog's own ancestors; an element inert before stays so.
    expect(inert()).toEqual(['', '', 'already', 'edit', 'portal']);
    expect($('root').hasAttribute('inert')).toBe(false);
    expect(document.querySelector('aside')!.hasAttribute('inert')).toBe(true);
    expect(document.querySelector('main')!.hasAttribute('inert')).toBe(true);
    close();
    await changeOver();
    expect(inert()).toEqual(['already']);
    expect(document.activeElement).toBe($('delete'));
  });

  it('starts on the first control without a choice, or on a chosen one that cannot take it', () => {
    const $ = page();
    open($('card'), { initialFocus: () => $('disabled') });
    expect(document.activeElement).toBe($('amount'));
  });

  it('focuses the dialog itself when it has no control', () => {
    const $ = page();
    $('message').innerHTML = '<p>Tekst</p>';
    open($('message'));
    expect(document.activeElement).toBe($('message'));
    expect(key({ key: 'Tab' }).defaultPrevented).toBe(true);
    expect(document.activeElement).toBe($('message'));
  });

  it.each([
    // [what, focused before, shift, key, expected focus, engine left to move it]
    ['Tab on the last control wraps to the first', 'save', false, 'Tab', 'amount', false],
    ['Shift+Tab on the first wraps to the last', 'amount', true, 'Tab', 'save', false],
    ["WebKitGTK's Shift+Tab on the first wraps too", 'amount', true, 'Unidentified', 'save', false],
    ['Tab with the focus nowhere goes to the first', 'nowhere', false, 'Tab', 'amount', false],
    ['Shift+Tab with the focus nowhere goes to the last', 'nowhere', true, 'Unidentified', 'save', false],
    ['Tab from the card itself goes to the first', 'card', false, 'Tab', 'amount', false],
    ['Tab between controls is the engine’s own', 'amount', false, 'Tab', 'amount', true],
    ['Shift+Tab between controls is the engine’s own', 'save', true, 'Unidentified', 'save', true],
  ])('%s', (_what, before, shiftKey, keyName, expected, native) => {
    const $ = page();
    open($('card'));
    if (before === 'nowhere') (document.activeElement as HTMLElement).blur();
    else $(before).focus();
    const event = key({ key: keyName, code: 'Tab', shiftKey });
    expect(event.defaultPrevented).toBe(!native);
    if (!native) expect(document.activeElement).toBe($(expected));
  });

  it('leaves Tab with Ctrl or Alt alone', () => {
    const $ = page();
    open($('card'));
    $('save').focus();
    expect(key({ key: 'Tab', code: 'Tab', ctrlKey: true }).defaultPrevented).toBe(false);
  });

  it('brings a focus that lands outside the topmost dialog back into it', () => {
    const $ = page();
    open($('card'));
    $('about').focus();
    expect(document.activeElement).toBe($('amount'));
  });

  it('stops Escape only for a dialog that swallows it', () => {
    const $ = page();
    let seen = 0;
    const listener = () => seen++;
    document.addEventListener('keydown', listener);
    try {
      const close = open($('message'));
      expect(key({ key: 'Escape' }).defaultPrevented).toBe(false);
      expect(seen).toBe(1);
      close();
      open($('card'), { swallowEscape: true });
      expect(key({ key: 'Escape' }).defaultPrevented).toBe(true);
      expect(seen).toBe(1);
    } finally {
      document.removeEventListener('keydown', listener);
    }
  });
});

describe('stacked dialogs', () => {
  it('only the topmost holds the focus; closing it returns into the one beneath', async () => {
    const $ = page();
    $('delete').focus();
    const closeEdit = open($('card'), { swallowEscape: true });
    $('save').focus();
    const closeMessage = open($('message'), { initialFocus: () => $('msg-ok') });
    expect(document.activeElement).toBe($('msg-ok'));
    expect($('edit').hasAttribute('inert')).toBe(true);
    // Tab stays in the message; a stray focus in the dialog beneath is taken back.
    $('msg-ok').focus();
    key({ key: 'Tab', code: 'Tab' });
    expect(document.activeElement).toBe($('msg-cancel'));
    $('amount').focus();
    expect(document.activeElement).toBe($('msg-ok'));
    // The edit dialog's Escape rule holds while it is open, also under the message.
    expect(key({ key: 'Escape' }).defaultPrevented).toBe(true);

    closeMessage();
    await changeOver();
    expect($('edit').hasAttribute('inert')).toBe(false);
    expect(document.activeElement).toBe($('save'));
    $('save').focus();
    key({ key: 'Tab', code: 'Tab' });
    expect(document.activeElement).toBe($('amount'));
    closeEdit();
    await changeOver();
    expect(document.activeElement).toBe($('delete'));
    expect(inert()).toEqual(['already']);
  });

  it('a dialog closed beneath a message hands its return place to the message', async () => {
    const $ = page();
    $('delete').focus();
    const closeEdit = open($('card'));
    const closeMessage = open($('message'));
    // The edit dialog closes first (a save that fails), then the message is answered.
    closeEdit();
    await changeOver();
    expect(document.activeElement).toBe($('msg-cancel'));
    expect($('edit').hasAttribute('inert')).toBe(true);
    closeMessage();
    await changeOver();
    expect(document.activeElement).toBe($('delete'));
    expect(inert()).toEqual(['already']);
  });

  it('a control gone meanwhile (a menu item) hands the focus to the first control of the nearest part still there', async () => {
    const $ = page();
    $('portal').innerHTML = '<div id="picker"><input id="desc" /><button id="trigger">▾</button><div id="menu"><button id="item">Edytuj</button></div></div>';
    $('item').focus();
    const close = open($('message'));
    $('menu').remove();
    close();
    await changeOver();
    expect(document.activeElement).toBe($('desc'));
  });

  it('closing twice changes nothing more', async () => {
    const $ = page();
    $('delete').focus();
    const close = open($('message'));
    close();
    await changeOver();
    $('about').focus();
    close();
    await changeOver();
    expect(document.activeElement).toBe($('about'));
  });
});

describe('a dialog replaced by another in one change', () => {
  // Every inert mark set or lifted, and every control that took the focus, while `change` runs and
  // until it is over.
  async function watched(change: () => void) {
    const marks: string[] = [];
    const focused: string[] = [];
    const record = (records: MutationRecord[]) => {
      for (const r of records) {
        const el = r.target as HTMLElement;
        marks.push(`${el.tagName.toLowerCase()}#${el.id} ${el.hasAttribute('inert') ? 'set' : 'lifted'}`);
      }
    };
    const observer = new MutationObserver(record);
    observer.observe(document.body, { attributes: true, attributeFilter: ['inert'], subtree: true });
    const onFocus = (event: FocusEvent) => focused.push((event.target as HTMLElement).id);
    document.addEventListener('focusin', onFocus);
    try {
      change();
      await changeOver();
      record(observer.takeRecords());
    } finally {
      observer.disconnect();
      document.removeEventListener('focusin', onFocus);
    }
    return { marks, focused };
  }

  it('a saved edit ending in its message: the page stays inert, the focus goes straight into the message and back to the row at the end', async () => {
    const $ = page();
    $('delete').focus();
    const closeEdit = open($('card'), { swallowEscape: true });
    $('save').focus();
    let closeMessage = () => {};
    const seen = await watched(() => {
      // As the page does it: the dialog leaves the document, its layer closes, the message opens.
      $('edit').remove();
      closeEdit();
      closeMessage = open($('message'), { initialFocus: () => $('msg-ok') });
    });
    // The message's own place was inert beside the dialog; nothing else is lifted and set again.
    expect(seen.marks).toEqual(['div#message lifted']);
    expect(seen.focused).toEqual(['msg-ok']);
    expect(document.activeElement).toBe($('msg-ok'));
    expect(inert()).toEqual(['', '', 'already', 'portal']);
    // Escape no longer stops at the closed dialog.
    expect(key({ key: 'Escape' }).defaultPrevented).toBe(false);

    closeMessage();
    await changeOver();
    expect(document.activeElement).toBe($('delete'));
    expect(inert()).toEqual(['already']);
  });

  it('one message replaced by the next in the same element keeps the marks and returns to the first origin', async () => {
    const $ = page();
    $('delete').focus();
    const closeFirst = open($('message'));
    let closeNext = () => {};
    const seen = await watched(() => {
      closeFirst();
      closeNext = open($('message'), { initialFocus: () => $('msg-ok') });
    });
    expect(seen.marks).toEqual([]);
    expect(seen.focused).toEqual(['msg-ok']);
    closeNext();
    await changeOver();
    expect(document.activeElement).toBe($('delete'));
    expect(inert()).toEqual(['already']);
  });

  it('a dialog closing with nothing opened after it gives the page and the focus back once the change is over', async () => {
    const $ = page();
    $('delete').focus();
    const close = open($('message'));
    const seen = await watched(() => close());
    expect(seen.focused).toEqual(['delete']);
    expect(inert()).toEqual(['already']);
    expect(key({ key: 'Tab', code: 'Tab' }).defaultPrevented).toBe(false);
  });

  it('leaves a focus that the same change put elsewhere where it is', async () => {
    const $ = page();
    $('delete').focus();
    const close = open($('message'));
    close();
    $('about').focus();
    await changeOver();
    expect(document.activeElement).toBe($('about'));
  });
});
