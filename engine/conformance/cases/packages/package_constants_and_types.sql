CREATE OR REPLACE PACKAGE shapes IS
  pi CONSTANT NUMBER := 3.14159;
  max_sides CONSTANT PLS_INTEGER := 12;
  TYPE point_t IS RECORD (x NUMBER, y NUMBER);
  TYPE names_t IS TABLE OF VARCHAR2(20) INDEX BY PLS_INTEGER;
  origin point_t;
  FUNCTION circle_area(r NUMBER) RETURN NUMBER;
END;
/
CREATE OR REPLACE PACKAGE BODY shapes IS
  FUNCTION circle_area(r NUMBER) RETURN NUMBER IS
  BEGIN
    RETURN pi * r * r;
  END;
END;
/
DECLARE
  p shapes.point_t;
  n shapes.names_t;
BEGIN
  p.x := 1;
  p.y := shapes.max_sides;
  n(1) := 'triangle';
  DBMS_OUTPUT.PUT_LINE(shapes.circle_area(2) || ' ' || p.x || ',' || p.y || ' ' || n(1));
  DBMS_OUTPUT.PUT_LINE('[' || shapes.origin.x || ']');
  shapes.origin.x := 5;
END;
/
BEGIN
  DBMS_OUTPUT.PUT_LINE(shapes.origin.x);
END;
/
