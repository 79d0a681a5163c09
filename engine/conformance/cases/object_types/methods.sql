CREATE TYPE point_t AS OBJECT (
  x NUMBER,
  y NUMBER,
  MEMBER FUNCTION dist RETURN NUMBER,
  MEMBER FUNCTION plus(other point_t) RETURN point_t,
  MEMBER PROCEDURE move_by(dx NUMBER, dy NUMBER),
  STATIC FUNCTION origin RETURN point_t
);
/
CREATE TYPE BODY point_t AS
  MEMBER FUNCTION dist RETURN NUMBER IS
  BEGIN
    RETURN SQRT(x * x + self.y * y);
  END;
  MEMBER FUNCTION plus(other point_t) RETURN point_t IS
  BEGIN
    RETURN point_t(x + other.x, y + other.y);
  END;
  MEMBER PROCEDURE move_by(dx NUMBER, dy NUMBER) IS
  BEGIN
    x := x + dx;
    self.y := self.y + dy;
  END;
  STATIC FUNCTION origin RETURN point_t IS
  BEGIN
    RETURN point_t(0, 0);
  END;
END;
/
DECLARE
  p point_t := point_t(3, 4);
  q point_t;
BEGIN
  dbms_output.put_line(p.dist());
  dbms_output.put_line(p.dist);
  p.move_by(3, 4);
  dbms_output.put_line(p.x || ',' || p.y || ' ' || p.dist());
  q := point_t.origin();
  dbms_output.put_line(q.x || ',' || q.y);
  dbms_output.put_line(p.plus(point_t(-3, -4)).dist());
  q := p.plus(p).plus(point_t(-12, -16));
  dbms_output.put_line(q.x || ',' || q.y);
END;
/
