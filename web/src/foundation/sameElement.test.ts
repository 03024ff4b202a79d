import { createElement } from 'react';
import { describe, expect, it } from 'vitest';
import { sameElement, sameProps } from './sameElement';

function Button(_: { count: number; onClick?: () => void }) {
  return null;
}
function Other(_: { count: number }) {
  return null;
}
const click = () => {};

describe('sameElement', () => {
  it.each([
    ['elements built twice from the same values', createElement(Button, { count: 2, onClick: click }), createElement(Button, { count: 2, onClick: click }), true],
    ['a changed value', createElement(Button, { count: 1 }), createElement(Button, { count: 2 }), false],
    ['a new function', createElement(Button, { count: 2, onClick: click }), createElement(Button, { count: 2, onClick: () => {} }), false],
    ['a prop only one of them has', createElement(Button, { count: 2 }), createElement(Button, { count: 2, onClick: click }), false],
    ['another type', createElement(Button, { count: 2 }), createElement(Other, { count: 2 }), false],
    ['another key', createElement(Button, { count: 2, key: 'a' }), createElement(Button, { count: 2, key: 'b' }), false],
    ['other children', createElement('span', null, 'a'), createElement('span', null, 'b'), false],
    ['the same text', 'a', 'a', true],
    ['nothing and nothing', null, undefined, false],
    ['nothing twice', null, null, true],
    ['an element and nothing', createElement(Button, { count: 2 }), null, false],
  ])('%s → $3', (_name, a, b, expected) => {
    expect(sameElement(a, b)).toBe(expected);
  });
});

describe('sameProps', () => {
  it('compares by identity, NaN equal to itself, with the same keys on both sides', () => {
    const list = [1];
    expect(sameProps({ a: list, n: NaN }, { a: list, n: NaN })).toBe(true);
    expect(sameProps({ a: list }, { a: [1] })).toBe(false);
    expect(sameProps({ a: undefined }, { b: undefined })).toBe(false);
  });
});
