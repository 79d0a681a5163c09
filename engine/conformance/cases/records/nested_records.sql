DECLARE
  TYPE point_t IS RECORD (x NUMBER := 0, y NUMBER := 0);
  TYPE line_t IS RECORD (a point_t, b point_t, label VARCHAR2(10));
  l line_t;
  p point_t;
BEGIN
  l.b.x := 3;
  l.b.y := 4;
  l.label := 'diag';
  DBMS_OUTPUT.PUT_LINE(l.label || ' ' || l.a.x || ',' || l.a.y || ' -> ' || l.b.x || ',' || l.b.y);
  p := l.b;
  p.x := 30;
  DBMS_OUTPUT.PUT_LINE(p.x || ' ' || l.b.x);
  l.a := p;
  DBMS_OUTPUT.PUT_LINE(SQRT(POWER(l.b.x - l.a.x, 2) + POWER(l.b.y - l.a.y, 2)));
END;
/
