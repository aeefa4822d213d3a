var p = new Array(); // Sammlung aller Seiten

p[p.length]          = new Eintrag();
p[p.length-1].kw     = 'MirvoMirvo,früher zweiter ';
p[p.length-1].url    = 'Alt.htm';
p[p.length-1].Bilder = 'alt.jpg '

p[p.length]          = new Eintrag();
p[p.length-1].kw     = 'MirvoMirvo,Hallo Welt It s  here ';
p[p.length-1].url    = 'Leerer Titel.htm';
p[p.length-1].Bilder = 'a.jpg b.png p1.jpg p2.jpg '
p[p.length-1].desc = 'Am See'

p[p.length]          = new Eintrag();
p[p.length-1].kw     = 'MirvoMirvo,';
p[p.length-1].url    = 'Nichts.htm';
p[p.length-1].Bilder = ''
p[p.length-1].title  = 'Ohne alles';

for (var i=0; i < p.length; i++)
  p[i].kw = splitter(p[i].kw);
function Eintrag(kw, url, title, Bilder, desc)
{
  this.kw     = kw;
  this.url    = url;
  this.title  = title;
  this.Bilder  = Bilder;
  this.desc   = desc;
}


