import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installAccountStorage, rawGetItem, rawSetItem, uninstallAccountStorage } from '../foundation/storage';
import {
  applyButtonStyle,
  applyTheme,
  buttonStyleFromStored,
  readAppearanceSettings,
  storeConfirmDelete,
  storeNavHoverLabels,
  switchFromStored,
  themeFromStored,
} from './appearance';

describe('reading stored preferences', () => {
  it.each([
    ['purple', 'purple'],
    ['Purple', 'classic'],
    ['classic', 'classic'],
    [' purple', 'classic'],
    [null, 'classic'],
  ])('theme %j reads as %s', (stored, expected) => {
    expect(themeFromStored(stored)).toBe(expected);
  });

  it.each([
    ['filled', 'filled'],
    ['Filled', 'outline'],
    ['outline', 'outline'],
    [null, 'outline'],
  ])('button style %j reads as %s', (stored, expected) => {
    expect(buttonStyleFromStored(stored)).toBe(expected);
  });

  it.each([
    ['false', false],
    ['true', true],
    ['False', true],
    ['0', true],
    [null, true],
  ])('switch %j reads as %s', (stored, expected) => {
    expect(switchFromStored(stored)).toBe(expected);
  });

  it('gives the defaults when the storage cannot be read', () => {
    const original = Storage.prototype.getItem;
    Storage.prototype.getItem = () => {
      throw new Error('denied');
    };
    try {
      expect(readAppearanceSettings()).toEqual({
        theme: 'classic',
        buttonStyle: 'outline',
        navHoverLabels: true,
        confirmDelete: true,
      });
    } finally {
      Storage.prototype.getItem = original;
    }
  });
});

describe('applying preferences', () => {
  beforeEach(() => {
    localStorage.clear();
    installAccountStorage();
  });
  afterEach(() => {
    uninstallAccountStorage();
    localStorage.clear();
    document.documentElement.removeAttribute('data-theme');
    document.documentElement.removeAttribute('data-button-style');
  });

  it('puts theme and button style on the document element and stores them globally', () => {
    applyTheme('purple');
    applyButtonStyle('filled');
    expect(document.documentElement.getAttribute('data-theme')).toBe('purple');
    expect(document.documentElement.getAttribute('data-button-style')).toBe('filled');
    expect(rawGetItem('kstv.theme')).toBe('purple');
    expect(rawGetItem('kstv.buttonStyle')).toBe('filled');
  });

  it('keeps the hover labels per budget and the confirmation shared', () => {
    storeNavHoverLabels(false);
    storeConfirmDelete(false);
    expect(rawGetItem('__kestavo_account__:default:kstv.navHoverLabels')).toBe('false');
    expect(rawGetItem('kstv.confirmDelete')).toBe('false');

    rawSetItem('kstv.accounts', JSON.stringify([{ id: 'default', name: 'Moje konto', createdAt: '' }, { id: 'b2', name: 'B', createdAt: '' }]));
    rawSetItem('kstv.activeAccount', 'b2');
    expect(readAppearanceSettings()).toMatchObject({ navHoverLabels: true, confirmDelete: false });
  });

  it('keeps the attribute when the storage refuses the write', () => {
    const original = Storage.prototype.setItem;
    Storage.prototype.setItem = () => {
      throw new DOMException('full', 'QuotaExceededError');
    };
    try {
      expect(() => applyTheme('purple')).not.toThrow();
      expect(() => storeConfirmDelete(true)).not.toThrow();
    } finally {
      Storage.prototype.setItem = original;
    }
    expect(document.documentElement.getAttribute('data-theme')).toBe('purple');
  });
});
