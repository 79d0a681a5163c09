CREATE TYPE rect_t AS OBJECT (
  w NUMBER,
  h NUMBER,
  area NUMBER,
  CONSTRUCTOR FUNCTION rect_t(side NUMBER) RETURN SELF AS RESULT,
  CONSTRUCTOR FUNCTION rect_t(w NUMBER, h NUMBER) RETURN SELF AS RESULT
);
/
CREATE TYPE BODY rect_t AS
  CONSTRUCTOR FUNCTION rect_t(side NUMBER) RETURN SELF AS RESULT IS
  BEGIN
    self := rect_t(side, side);
    RETURN;
  END;
  CONSTRUCTOR FUNCTION rect_t(w NUMBER, h NUMBER) RETURN SELF AS RESULT IS
  BEGIN
    self.w := w;
    self.h := h;
    area := w * h;
    RETURN;
  END;
END;
/
DECLARE
  a rect_t := rect_t(3);
  b rect_t := rect_t(2, 5);
  c rect_t := rect_t(1, 2, 99);
BEGIN
  dbms_output.put_line(a.w || 'x' || a.h || '=' || a.area);
  dbms_output.put_line(b.w || 'x' || b.h || '=' || b.area);
  dbms_output.put_line(c.w || 'x' || c.h || '=' || c.area);
  dbms_output.put_line(rect_t(w => 4, h => 2).area);
END;
/
CREATE TYPE base_t AS OBJECT (n NUMBER) NOT INSTANTIABLE NOT FINAL;
/
DECLARE
  b base_t := base_t(1);
BEGIN
  NULL;
END;
/
