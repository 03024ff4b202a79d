import { afterEach, describe, expect, it } from 'vitest';
import { installInputGuard, isBlockedKey, type KeyLike } from './inputGuard';

function key(k: string, mods: Partial<Omit<KeyLike, 'key'>> = {}): KeyLike {
  return { key: k, ctrlKey: false, metaKey: false, shiftKey: false, altKey: false, ...mods };
}

const ctrl = { ctrlKey: true };
const meta = { metaKey: true };
const ctrlShift = { ctrlKey: true, shiftKey: true };
const altGr = { ctrlKey: true, altKey: true };

describe('isBlockedKey', () => {
  it.each([
    ['F5', key('F5')],
    ['F12', key('F12')],
    ['F1', key('F1')],
    ['F11 with Shift', key('F11', { shiftKey: true })],
    ['Ctrl+F5', key('F5', ctrl)],
    ['lower-case f7', key('f7')],
    ['F24', key('F24')],
    ...['s', 'p', 'f', 'r', 'w', 'n', 't', 'u', 'h', 'o', 'q', 'j', '+', '-', '0'].map(
      (k) => [`Ctrl+${k}`, key(k, ctrl)] as [string, KeyLike],
    ),
    ['Ctrl+Shift+R', key('R', ctrlShift)],
    ['Ctrl+Shift+P', key('P', ctrlShift)],
    ...['I', 'J', 'K', 'C', 'M'].map((k) => [`Ctrl+Shift+${k}`, key(k, ctrlShift)] as [string, KeyLike]),
    ...['I', 'J', 'K', 'C', 'M'].map((k) => [`Cmd+Shift+${k}`, key(k, { metaKey: true, shiftKey: true })] as [string, KeyLike]),
    ['Cmd+S', key('s', meta)],
    ['Cmd+P', key('p', meta)],
    ['Ctrl+Shift++ (the "=" key with Shift)', key('+', ctrlShift)],
  ])('swallows %s', (_name, event) => {
    expect(isBlockedKey(event)).toBe(true);
  });

  it.each([
    ['Alt+F4', key('F4', { altKey: true })],
    ['Ctrl+Alt+F4', key('F4', { altKey: true, ctrlKey: true })],
    ...['c', 'v', 'x', 'a', 'z', 'y'].map((k) => [`Ctrl+${k}`, key(k, ctrl)] as [string, KeyLike]),
    ['Ctrl+Shift+V', key('V', ctrlShift)],
    ['Ctrl+I', key('i', ctrl)],
    ['Ctrl+K', key('k', ctrl)],
    ['Ctrl+M', key('m', ctrl)],
    ['Ctrl+=', key('=', ctrl)],
    ['Escape', key('Escape')],
    ['Enter', key('Enter')],
    ['Tab', key('Tab')],
    ['ArrowLeft', key('ArrowLeft')],
    ['plain s', key('s')],
    ['plain F (capital letter, not a function key)', key('F', { shiftKey: true })],
    ['F100 is not a function key', key('F100')],
    ...['ś', 'ó', 'ń', 'ą', 'ć', 'ę', 'ł', 'ż', 'ź', 'Ś'].map((k) => [`AltGr+${k}`, key(k, altGr)] as [string, KeyLike]),
  ])('lets %s through', (_name, event) => {
    expect(isBlockedKey(event)).toBe(false);
  });
});

describe('installInputGuard', () => {
  let uninstall: (() => void) | null = null;
  afterEach(() => {
    uninstall?.();
    uninstall = null;
    document.body.innerHTML = '';
  });

  function fieldWithListeners() {
    const input = document.createElement('input');
    document.body.appendChild(input);
    const seen: string[] = [];
    input.addEventListener('keydown', (e) => seen.push(`input:${e.key}`));
    document.addEventListener('keydown', (e) => seen.push(`document:${e.key}`), { once: true });
    return { input, seen };
  }

  it('stops a blocked key before the page sees it, on key down and key up', () => {
    uninstall = installInputGuard(window);
    const { input, seen } = fieldWithListeners();
    const down = new KeyboardEvent('keydown', { key: 'p', ctrlKey: true, bubbles: true, cancelable: true });
    const up = new KeyboardEvent('keyup', { key: 'F5', bubbles: true, cancelable: true });
    input.dispatchEvent(down);
    input.dispatchEvent(up);
    expect(down.defaultPrevented).toBe(true);
    expect(up.defaultPrevented).toBe(true);
    expect(seen).toEqual([]);
  });

  it('leaves Polish letters typed with AltGr to the field', () => {
    uninstall = installInputGuard(window);
    const { input, seen } = fieldWithListeners();
    const event = new KeyboardEvent('keydown', { key: 'ś', ctrlKey: true, altKey: true, bubbles: true, cancelable: true });
    input.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(false);
    expect(seen).toEqual(['input:ś', 'document:ś']);
  });

  it('suppresses the context menu but the event still reaches the field', () => {
    uninstall = installInputGuard(window);
    const input = document.createElement('input');
    document.body.appendChild(input);
    let reached = false;
    input.addEventListener('contextmenu', () => (reached = true));
    const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    input.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    expect(reached).toBe(true);
  });

  it('removes exactly its listeners, so nothing is blocked after unmount', () => {
    installInputGuard(window)();
    const { input, seen } = fieldWithListeners();
    const event = new KeyboardEvent('keydown', { key: 's', ctrlKey: true, bubbles: true, cancelable: true });
    input.dispatchEvent(event);
    const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    input.dispatchEvent(menu);
    expect(event.defaultPrevented).toBe(false);
    expect(menu.defaultPrevented).toBe(false);
    expect(seen).toEqual(['input:s', 'document:s']);
  });
});
