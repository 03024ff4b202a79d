import { describe, expect, it } from 'vitest';
import { cssColorToHex, hslToRgbHex } from './cssColor';

describe('cssColorToHex', () => {
  it.each([
    // named colours, the grey spellings and the newest one included
    ['green', '#008000'],
    ['red', '#ff0000'],
    ['grey', '#808080'],
    ['gray', '#808080'],
    ['rebeccapurple', '#663399'],
    ['lightgoldenrodyellow', '#fafad2'],
    // rgb()/rgba(), comma and space syntax, alpha dropped
    ['rgb(0,0,255)', '#0000ff'],
    ['rgb( 0 , 0 , 255 )', '#0000ff'],
    ['rgba(0, 0, 255, 0.5)', '#0000ff'],
    ['rgba(10,20,30)', '#0a141e'],
    ['rgb(0 0 255)', '#0000ff'],
    ['rgb(0 0 255 / 50%)', '#0000ff'],
    ['rgba(0 0 255/.25)', '#0000ff'],
    ['rgb(none 255 0)', '#00ff00'],
    // percentages exactly: 50 % of 255 is 127.5, which rounds up
    ['rgb(100%, 50%, 0%)', '#ff8000'],
    ['rgb(20% 40% 60%)', '#336699'],
    // out of range channels are held to 0–255; fractions round halves up
    ['rgb(300, -20, 12.5)', '#ff000d'],
    ['rgb(1e2, 0, 0)', '#640000'],
    ['rgb(150%, -5%, 0%)', '#ff0000'],
    // hsl()/hsla(), hue as a number or an angle, alpha dropped
    ['hsla(120, 100%, 25%, 0.3)', '#008000'],
    ['hsl(120deg 100% 50% / 0.1)', '#00ff00'],
    ['hsl(0.5turn 100% 50%)', '#00ffff'],
    ['hsl(200grad, 100%, 50%)', '#00ffff'],
    [`hsl(${Math.PI}rad 100% 50%)`, '#00ffff'],
    ['hsl(-120 100% 50%)', '#0000ff'],
    ['hsl(120 100 50)', '#00ff00'],
    ['hsla(0, 150%, 50%, 1)', '#ff0000'],
  ])('%s → %s', (text, expected) => {
    expect(cssColorToHex(text)).toBe(expected);
  });

  it.each([
    '',
    'transparent',
    'currentcolor',
    'constructor',
    'tostring',
    'zielony',
    'rgb(0,0)',
    'rgb(0,0,255,0.5,1)',
    'rgb(0 0 255 0.5)',
    'rgb(0, 0 255)',
    'rgb(0,0,255,)',
    'rgb(0 0 255 / )',
    'rgb(0 0 255 / 1 / 1)',
    'rgb(0,0,255 / 0.5)',
    'rgb(a,b,c)',
    'rgb(none, 0, 0)',
    'hsl(120, 100, 50)',
    'hsl(abc 10% 10%)',
    'hsl(120 10% 10%',
    'rgb(0 0 255) x',
    '#0000ff80',
  ])('%j is no colour it converts', (text) => {
    expect(cssColorToHex(text)).toBeNull();
  });

  it('converts HSL by the palette formula, halves of a channel rounding up', () => {
    expect(hslToRgbHex(0, 70, 58)).toBe('#df4949');
    expect(hslToRgbHex(120, 50, 50)).toBe('#40bf40');
    expect(hslToRgbHex(480, 100, 25)).toBe('#008000');
  });
});
